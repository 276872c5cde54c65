// Lettering in pictures: a line of text drawn onto a canvas with a face of
// the game's own rasteriser (gui/font_face.h).
#pragma once
#include "canvas.h"
#include "gui/font_face.h"

#include <string>

// Draws a line of text (Windows-1252 bytes) with its baseline at y.
void DrawText(const TFontFace& face, TCanvas& canvas, int x, int baseline, const std::string& text,
              const TRGBA& colour);
