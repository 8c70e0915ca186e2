#pragma once

// Makes the compiled-in card photograph available; the resource lives in a static
// library, so it must be pulled in by a call.
void InitAppResources();
