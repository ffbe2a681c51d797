#pragma once
// What a screen standing in the café lays first, beneath everything it
// holds: the room's colour and the café picture over it, both filling the
// screen and letting every press through.
namespace velloran {

class CafePicture;
class ColorBox;
class Control;

// Adds the two to screen ("Room", black until dressed, then "Cafe").
void add_cafe_backdrop(Control* screen, ColorBox*& room, CafePicture*& cafe);

}  // namespace velloran
