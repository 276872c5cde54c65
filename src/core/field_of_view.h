// The field of view setting as the projection takes it. The setting is
// degrees across a 4:3 screen; every screen keeps the height of that view and
// a wider one sees more at the sides (Hor+), so no screen shape stretches or
// crops the picture.
#pragma once

// The vertical angle, in degrees, of a view horizontalAt4x3 degrees wide on a 4:3 screen.
double VerticalFieldOfView(double horizontalAt4x3);
// How far from the screen's centre, in pixels of a screen `screenHeight`
// pixels high, a direction `angleDeg` off the view appears under a vertical
// field of view of `verticalDeg`. Angles of 89 degrees and more are drawn as
// 89 (the edge of the world is off every screen); a negative one as 0.
double PixelsOffCentre(double angleDeg, double verticalDeg, int screenHeight);
