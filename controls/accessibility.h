#pragma once

// Lets accessibility clients see the drawn controls: a circle as a button named after its
// popup, a jumper as a check box that is checked while closed, the photograph as an
// image. Installed once, at start-up, before any of them is made; installing again does
// nothing.
void InstallAccessibleInterfaces();
