// The cross-hair, on the screen's exact centre. Its arms stand apart by the
// cone the next shot may take, seen through the projection, so the gap shows
// where shots can land: it opens with sustained fire, running or jumping and
// closes as the heat recovers. Setup can fix it instead.
#pragma once

class TCharacter;

// How far each arm moves out, in layout units: 0 with the fixed cross-hair,
// for the dead and without a weapon in hand.
float CrosshairGap(TCharacter& player);
// The form's image 0 holds the picture, a plus: its middle fifth holds the
// dot, which stays, and the strips beside it the arms, each drawn `gap`
// layout units further out; its corners are empty and not drawn.
void DrawCrosshair(float gap);
