// The field of view setting as the projection takes it. The setting is
// degrees across a 4:3 screen; every screen keeps the height of that view and
// a wider one sees more at the sides (Hor+), so no screen shape stretches or
// crops the picture.
#pragma once

// The vertical angle, in degrees, of a view horizontalAt4x3 degrees wide on a 4:3 screen.
double VerticalFieldOfView(double horizontalAt4x3);
