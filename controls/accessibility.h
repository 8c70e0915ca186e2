#pragma once

class TBoardHighlight;

// Lets accessibility clients see the drawn controls: a circle as a button named after its
// popup, a jumper as a check box that is checked while closed, the photograph as an
// image. Installing more than once does nothing.
void InstallAccessibleInterfaces();

// Tells accessibility clients that the popup of the circle, shared with its linked
// circles, was shown or hidden.
void NotifyPopupShownChanged(TBoardHighlight *h);
