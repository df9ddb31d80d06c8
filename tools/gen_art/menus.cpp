// The main menu on its ropes, the island world map, the level select and the
// credits.
#include <cmath>

#include "art.h"

namespace kelp::art {

namespace {

// Draws the main menu, island map, level select and credits pictures with cairo, and AddMenus
// registers each one under data/img/gui/ with its id, size and drawing callback. Each callback
// gets a context already moved and clipped to one frame's cell, plus the frame index. Still images
// ignore the index, while the menu buttons, the peeking eye and the unrolling scroll use it to
// pick a state. Shared pieces such as the zeppelin, emblem and wordmark are also offered to other
// code through the Draw* wrappers. Scattered details such as sand specks, kelp, bubbles and stars
// come from Rng objects built with fixed seeds.
constexpr double kPi = 3.14159265358979323846;
const std::string kDir = "data/img/gui/";

// The "Kelp" wordmark: chunky letters in the box colours, outlined.
void Wordmark(cairo_t* cr, double cx, double cy, double size) {
  // Each letter's width is taken as 92% of its text width, so neighbours overlap slightly; the
  // total width centres the word on cx.
  const char* letters[] = {"K", "e", "l", "p"};
  const int colours[] = {kGreen, kOrange, kRed, kBlue};
  double widths[4], total = 0;
  for (int i = 0; i < 4; ++i) {
    widths[i] = TextWidth(cr, letters[i], size) * 0.92;
    total += widths[i];
  }
  double x = cx - total / 2;
  for (int i = 0; i < 4; ++i) {
    // Odd letters ("e" and "p") sit 4% of size lower and tilt +0.06 rad, and even ones sit higher
    // and tilt the other way, giving a bouncy line.
    double lx = x + widths[i] / 2, ly = cy + (i % 2 ? size * 0.04 : -size * 0.04);
    cairo_save(cr);
    cairo_translate(cr, lx, ly);
    cairo_rotate(cr, (i % 2 ? 0.06 : -0.06));
    // A dark copy shifted by (2, 4) is drawn first as a drop shadow under the coloured letter.
    Text(cr, letters[i], 2, 4, size, kCenter, Hex(0x2b2233), Hex(0x2b2233), size * 0.06);
    Text(cr, letters[i], 0, 0, size, kCenter, BoxRgb(colours[i]), Darker(BoxRgb(colours[i]), 0.55), size * 0.05);
    cairo_restore(cr);
    x += widths[i];
  }
}

// Kelp fronds around a claw that holds a box: the emblem of the logo.
void Emblem(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  // The outer ring has radius s and the inner water disc 0.84 s.
  cairo_arc(cr, cx, cy, s, 0, 2 * kPi);
  Shade(cr, Hex(0x3fa9d6), cy - s, cy + s, s * 0.06);
  cairo_arc(cr, cx, cy, s * 0.84, 0, 2 * kPi);
  FillV(cr, cy - s, cy + s, Hex(0xa8e4f6), Hex(0x2f7fb0));
  cairo_save(cr);
  cairo_arc(cr, cx, cy, s * 0.84, 0, 2 * kPi);
  // Fronds are clipped to the inner disc, so their tops and bottoms never cover the ring.
  cairo_clip(cr);
  // kelp fronds rising from the bottom, behind the claw
  for (int side = -1; side <= 1; side += 2) {
    // Two fronds: side -1 on the left and +1 on the right, each 0.52 s from the centre.
    const double bx = cx + side * s * 0.52;
    cairo_move_to(cr, bx, cy + s);
    // A wavy stem rising 1.55 s from the bottom edge, so it reaches above the disc's centre and is
    // trimmed by the clip.
    for (double t = 0; t <= 1.0; t += 0.05)
      cairo_line_to(cr, bx + side * s * 0.1 * std::sin(t * 9), cy + s - t * s * 1.55);
    Stroke(cr, Hex(0x2f8f4a), s * 0.09);
    // Five leaves at k/6.5 of the stem's height, on the same sine curve, alternating to either
    // side of it.
    for (int k = 1; k < 6; ++k) {
      double t = k / 6.5, y = cy + s - t * s * 1.55, x = bx + side * s * 0.1 * std::sin(t * 9);
      double dir = (k % 2 ? 1 : -1);
      Ellipse(cr, x + dir * s * 0.1, y, s * 0.11, s * 0.05);
      Shade(cr, Hex(0x6cc24a), y - s * 0.05, y + s * 0.05, s * 0.015);
    }
  }
  // Ends the clip so the cable, claw and highlight draw over the whole emblem.
  cairo_restore(cr);
  // cable and housing
  cairo_move_to(cr, cx, cy - s * 0.84);
  cairo_line_to(cr, cx, cy - s * 0.5);
  Stroke(cr, Hex(0x3a3a48), s * 0.06);
  RoundRect(cr, cx - s * 0.22, cy - s * 0.56, s * 0.44, s * 0.26, s * 0.1);
  Shade(cr, Hex(0xe6a623), cy - s * 0.56, cy - s * 0.3, s * 0.03);
  // the box held between the arms
  BoxBody(cr, cx - s * 0.24, cy - s * 0.12, s * 0.48, s * 0.48, BoxRgb(kRed));
  BoxFace(cr, cx - s * 0.24, cy - s * 0.12, s * 0.48, s * 0.48, 0, BoxRgb(kRed));
  // Each arm is stroked twice along the same curve, dark and wide and then light and narrow, which
  // gives an outlined arm.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, cx + side * s * 0.16, cy - s * 0.34);
    cairo_curve_to(cr, cx + side * s * 0.46, cy - s * 0.3, cx + side * s * 0.46, cy + s * 0.05, cx + side * s * 0.26,
                   cy + s * 0.12);
    Stroke(cr, Hex(0x3a4450), s * 0.11);
    cairo_move_to(cr, cx + side * s * 0.16, cy - s * 0.34);
    cairo_curve_to(cr, cx + side * s * 0.46, cy - s * 0.3, cx + side * s * 0.46, cy + s * 0.05, cx + side * s * 0.26,
                   cy + s * 0.12);
    Stroke(cr, Hex(0x9aa8b6), s * 0.06);
  }
  // A translucent white ellipse at the upper left acts as a highlight on the glass.
  Ellipse(cr, cx - s * 0.35, cy - s * 0.55, s * 0.3, s * 0.14);
  SetRgb(cr, pal::kWhite, 0.25);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Logo(cairo_t* cr, int) {
  // hangs from two ropes at the top edge
  for (double x : {90.0, 350.0}) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, 40);
    Stroke(cr, Hex(0x8a6236), 6.0);
  }
  RoundRect(cr, 16, 30, 408, 160, 30);
  Shade(cr, pal::kWood, 30, 190, 3.0);
  RoundRect(cr, 28, 42, 384, 136, 22);
  FillV(cr, 42, 178, Hex(0xf5e1b5), Hex(0xe0c48e));
  // The emblem sits at the left end of the board and the wordmark is centred at x 268 in the
  // remaining space.
  Emblem(cr, 88, 110, 50);
  Wordmark(cr, 268, 108, 92);
  for (double x : {90.0, 350.0}) {
    cairo_arc(cr, x, 36, 7, 0, 2 * kPi);
    Shade(cr, pal::kGold, 29, 43, 1.5);
  }
}

// state is the frame index of the 3-frame button strip: 1 lightens the wood and plate and adds a
// yellow outline, 2 darkens them and moves the label down 1.5 px, and 0 keeps the plain colours.
void MenuButton(cairo_t* cr, const std::string& label, Rgb c, int state) {
  // a sign board hanging from the ropes (drawn as a swinging quad)
  RoundRect(cr, 4, 6, 212, 60, 16);
  Rgb wood = state == 1 ? Lighter(pal::kWood, 0.2) : state == 2 ? Darker(pal::kWood, 0.15) : pal::kWood;
  Shade(cr, wood, 6, 66, 3.0);
  RoundRect(cr, 14, 14, 192, 44, 10);
  Shade(cr, state == 1 ? Lighter(c, 0.2) : state == 2 ? Darker(c, 0.15) : c, 14, 58, 2.0);
  Gloss(cr, 14, 14, 192, 44, 10, 0.35);
  // FitSize gets a size of 26 and a width of 170, inside the 192-wide plate, so long labels such
  // as "High scores" get a size that fits.
  double ts = FitSize(cr, label, 26, 170);
  Text(cr, label, 110, 36 + (state == 2 ? 1.5 : 0), ts, kCenter, pal::kWhite, Darker(c, 0.6), 2.0);
  for (double x : {20.0, 200.0}) {
    cairo_arc(cr, x, 8, 5, 0, 2 * kPi);
    Shade(cr, pal::kGold, 3, 13, 1.2);
  }
  if (state == 1) {
    RoundRect(cr, 4, 6, 212, 60, 16);
    Stroke(cr, Hex(0xfff3a0), 3.0, 0.8);
  }
}

void MenuLayer(cairo_t* cr, int) {
  // the shore in front: sand, grass, palms at the edges and a bush for the eye
  cairo_move_to(cr, 0, 470);
  cairo_curve_to(cr, 200, 440, 320, 500, 480, 480);
  cairo_curve_to(cr, 620, 462, 720, 470, 800, 450);
  cairo_line_to(cr, 800, 600);
  cairo_line_to(cr, 0, 600);
  cairo_close_path(cr);
  FillV(cr, 440, 600, Hex(0xf2d592), Hex(0xd9a85e));
  // Sixty translucent sand specks, then fourteen grass tufts along the shore.
  Rng rng(505);
  for (int k = 0; k < 60; ++k) {
    double x = rng.Uniform(0, 800), y = rng.Uniform(500, 596);
    Ellipse(cr, x, y, rng.Uniform(2, 6), rng.Uniform(1, 2));
    SetRgb(cr, Hex(0xb8864a), 0.35);
    cairo_fill(cr);
  }
  for (int k = 0; k < 14; ++k) {
    // Tufts right of x 600 are raised 15 px to follow the higher shore there.
    double x = rng.Uniform(10, 790), y = 470 + rng.Uniform(0, 20) - (x > 600 ? 15 : 0);
    for (int j = -2; j <= 2; ++j) {
      cairo_move_to(cr, x, y + 6);
      cairo_curve_to(cr, x + j * 3, y - 6, x + j * 6, y - 10, x + j * 8, y - 16);
      Stroke(cr, Hex(0x4da843), 2.5);
    }
  }
  Palm(cr, 40, 590, 380, 0.35, 11);
  Palm(cr, 770, 590, 340, -0.4, 12);
  // The bush the eye peeks from (713, 542), standing on a dark rock ledge:
  // under it, from x 700 and y 570, the version is written in light grey.
  Polygon(cr, {660, 600, 672, 572, 700, 562, 760, 560, 800, 566, 800, 600});
  Shade(cr, Hex(0x4a3a2c), 560, 600, 2.0);
  // Six overlapping circles around (730, 546) form the bush; the cos and sin factors scatter them
  // 34 px across and 8 px up and down.
  for (int k = 0; k < 6; ++k) {
    double x = 730 + std::cos(k * 1.1) * 34, y = 546 + std::sin(k * 1.7) * 8;
    cairo_arc(cr, x, y, 20, 0, 2 * kPi);
    Shade(cr, Hex(0x3f9b3a), y - 20, y + 20, 2.0);
  }
}

void MenuEye(cairo_t* cr, int frame) {
  // a creature peeks out of the bush: looks left, right, winks, hides its eyes
  const double lx[] = {0, -1, -1, 0, 1, 1, 0, 0};
  FaceOpts f;
  f.look_x = lx[frame];
  // Frames 6 and 7 pass blink values 2 and 1; all other frames keep the eyes open with 0.
  f.blink = frame == 6 ? 2 : frame == 7 ? 1 : 0;
  f.cheeks = false;
  f.mouth = 2;
  // the head peeks over the bush's top, clear of the version line under it
  Ellipse(cr, 40, 17, 30, 15);
  Shade(cr, Hex(0x2f6e2a), 2, 32, 1.5);
  Face(cr, 40, 16, 0.9, f);
}

void Rope(cairo_t* cr, int) {
  cairo_rectangle(cr, 0, 0, 32, 8);
  FillV(cr, 0, 8, Hex(0xd9b27a), Hex(0x8a6236));
  // Strands start at -8 and run past 32, so the diagonals also cover the tile's corners.
  for (double x = -8; x < 40; x += 5) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + 5, 8);
    Stroke(cr, Hex(0x6b4a26), 1.2, 0.7);
  }
}

void Zeppelin(cairo_t* cr, double w, double h, int style) {
  // style 0 plain, 1 patched, 2 with flags, 3 crushed
  cairo_save(cr);
  // Everything below is drawn in a 200 x 100 design space and scaled to w x h.
  cairo_scale(cr, w / 200.0, h / 100.0);
  if (style == 3) {
    // Style 3 tilts the whole airship 0.35 rad about the design centre (100, 50).
    cairo_translate(cr, 100, 50);
    cairo_rotate(cr, 0.35);
    cairo_translate(cr, -100, -50);
  }
  // fins
  Polygon(cr, {18, 38, 2, 18, 22, 20, 36, 40});
  Shade(cr, Hex(0xd2553f), 18, 40, 1.5);
  Polygon(cr, {18, 62, 2, 82, 22, 80, 36, 60});
  Shade(cr, Hex(0xd2553f), 60, 82, 1.5);
  // envelope
  Ellipse(cr, 100, 45, 84, 32);
  Shade(cr, style == 3 ? Hex(0xb0a89a) : Hex(0xf1e6cf), 13, 77, 2.0);
  // Five curved seams at 28 px spacing give the envelope its panels.
  for (int k = -2; k <= 2; ++k) {
    cairo_move_to(cr, 100 + k * 28, 15);
    cairo_curve_to(cr, 100 + k * 34, 30, 100 + k * 34, 60, 100 + k * 28, 75);
    Stroke(cr, Hex(0xc9b48a), 1.5, 0.8);
  }
  if (style == 1) {
    RoundRect(cr, 120, 30, 22, 16, 3);
    Shade(cr, Hex(0x8fb4e8), 30, 46, 1.2);
    RoundRect(cr, 60, 50, 16, 12, 3);
    Shade(cr, Hex(0xe0a040), 50, 62, 1.2);
  }
  if (style == 2) {
    for (int k = 0; k < 6; ++k) {
      double x = 50 + k * 20;
      // Style 2's six pennants alternate 1 px lower on every odd one, each in PlayRgb(k).
      double dy = k % 2;
      Polygon(cr, {x, 14 + dy, x + 10, 14 + dy, x + 5, 22 + dy});
      SetRgb(cr, PlayRgb(k));
      cairo_fill(cr);
    }
  }
  if (style == 3) {
    cairo_move_to(cr, 70, 20);
    cairo_line_to(cr, 80, 40);
    cairo_line_to(cr, 72, 55);
    cairo_move_to(cr, 130, 25);
    cairo_line_to(cr, 120, 45);
    Stroke(cr, Hex(0x5a4a3a), 2.0);
  }
  // gondola
  cairo_move_to(cr, 80, 72);
  cairo_line_to(cr, 84, 80);
  cairo_move_to(cr, 120, 72);
  cairo_line_to(cr, 116, 80);
  Stroke(cr, Hex(0x6b4423), 2.0);
  RoundRect(cr, 78, 78, 44, 16, 5);
  Shade(cr, pal::kWood, 78, 94, 1.5);
  for (int k = 0; k < 3; ++k) {
    cairo_arc(cr, 88 + k * 12, 85, 3, 0, 2 * kPi);
    // The gondola windows are lit yellow except on the crushed style.
    SetRgb(cr, style == 3 ? Hex(0x3a3a48) : Hex(0xffd860));
    cairo_fill(cr);
  }
  // propeller
  Ellipse(cr, 186, 45, 3, 14);
  Shade(cr, Hex(0x8d9aa8), 31, 59, 1.0);
  cairo_restore(cr);
}

// Floating sky islands of the world map.
void Island(cairo_t* cr, double w, double h, bool snow, int state) {
  // state: 0 desert, 1 snow island still closed, 2 snow island open
  const double cx = w / 2, top = h * 0.4;
  // rocky underside
  cairo_move_to(cr, w * 0.06, top);
  cairo_curve_to(cr, w * 0.15, h * 0.75, w * 0.35, h * 0.8, cx, h * 0.98);
  cairo_curve_to(cr, w * 0.65, h * 0.8, w * 0.85, h * 0.75, w * 0.94, top);
  cairo_close_path(cr);
  Shade(cr, snow ? Hex(0x8a94a8) : Hex(0xa86a3a), top, h, 2.5);
  // Four short dark strokes give the rock cracks.
  for (int k = 0; k < 4; ++k) {
    double x = w * (0.25 + 0.16 * k), y = h * (0.55 + 0.07 * (k % 2));
    cairo_move_to(cr, x - 10, y);
    cairo_line_to(cr, x + 10, y + 8);
    Stroke(cr, Hex(0x3a2a2a), 2.0, 0.35);
  }
  // top surface
  Ellipse(cr, cx, top, w * 0.45, h * 0.16);
  Shade(cr, snow ? pal::kSnow : pal::kSand, top - h * 0.16, top + h * 0.16, 2.0);
  if (!snow) {
    Palm(cr, w * 0.3, top + 4, h * 0.42, -0.2, 31);
    Palm(cr, w * 0.72, top + 6, h * 0.35, 0.25, 32);
    Hut(cr, w * 0.42, top - h * 0.2, w * 0.16, h * 0.2, Hex(0xe8c48a), Hex(0xc0462f), false, 1);
    for (int k = 0; k < 3; ++k) {
      cairo_arc(cr, w * (0.56 + k * 0.05), top + h * 0.04, h * 0.03, 0, 2 * kPi);
      Shade(cr, Hex(0xd9a85e), top, top + h * 0.07, 1.0);
    }
  } else {
    Pine(cr, w * 0.28, top + 4, h * 0.36, true, 41);
    Pine(cr, w * 0.72, top + 6, h * 0.3, true, 42);
    // For the snow island, any state other than 2 draws the locked ice crystal; the desert island
    // ignores state.
    if (state == 2) {
      Hut(cr, w * 0.42, top - h * 0.2, w * 0.16, h * 0.2, Hex(0xd8c8b0), Hex(0x5a7fa8), true, 2);
    } else {
      // still under ice: a big frozen crystal with a lock
      Polygon(cr, {cx - w * 0.1, top + 4, cx - w * 0.06, top - h * 0.28, cx + w * 0.02, top - h * 0.34,
                   cx + w * 0.1, top + 4});
      Shade(cr, Hex(0xbfeaf7), top - h * 0.34, top, 2.0);
      DrawIcon(cr, Icon::Lock, cx, top - h * 0.1, h * 0.14, pal::kGold);
    }
  }
}

void BackIsland(cairo_t* cr, double w, double h, bool snow) {
  // Drawing into a group and painting it at 70% fades the whole island evenly, instead of letting
  // overlapping parts add up their transparency.
  cairo_push_group(cr);
  Island(cr, w, h, snow, 2);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.7);
}

void MapBack(cairo_t* cr, int) {
  // A wooden board: Main menu stands on its left end at (0, 43) and New game
  // on its right end at (331, 43), each 150 x 48; the name plate between them.
  RoundRect(cr, 0, 10, 482, 96, 12);
  Shade(cr, pal::kWood, 10, 106, 3.0);
  // Three faint grain lines across the board.
  for (double y : {34.0, 58.0, 82.0}) {
    cairo_move_to(cr, 4, y);
    cairo_line_to(cr, 478, y);
    Stroke(cr, pal::kWoodDark, 1.0, 0.3);
  }
  // The name plate spans x 160 to 322, between the Main menu end (to 150) and the New game end
  // (from 331); the title is centred at 241, the plate's middle.
  RoundRect(cr, 160, 24, 162, 68, 12);
  FillV(cr, 24, 92, Hex(0xf5e1b5), Hex(0xe0c48e));
  RoundRect(cr, 160, 24, 162, 68, 12);
  Stroke(cr, Darker(pal::kWood, 0.35), 2.0);
  Text(cr, "Island map", 241, 58, 17, kCenter, Hex(0x7a4a22));
}

void MapScroll(cairo_t* cr, int frame) {
  // unrolls from the middle over 8 frames
  const double open = (frame + 1) / 8.0;
  const double w = 20 + 170 * open;
  const double cx = 110;
  // Frame 0 (open 0.125) shows only the two rollers; the parchment appears from frame 1 (open
  // 0.25).
  if (open > 0.2) {
    cairo_rectangle(cr, cx - w / 2, 16, w, 40);
    FillV(cr, 16, 56, pal::kParchment, Hex(0xe0c48e));
    cairo_rectangle(cr, cx - w / 2, 16, w, 40);
    Stroke(cr, Hex(0xb08040), 1.5);
  }
  for (int side = -1; side <= 1; side += 2) {
    double x = cx + side * w / 2;
    RoundRect(cr, x - 7, 8, 14, 56, 7);
    Shade(cr, Hex(0xd9b27a), 8, 64, 1.5);
  }
}

void IslandLabel(cairo_t* cr, const std::string& s) {
  // Centred at (110, 36), the middle of the 220 x 72 cell, which is also the scroll's centre, so a
  // label lies over the open scroll.
  double ts = FitSize(cr, s, 22, 160);
  Text(cr, s, 110, 36, ts, kCenter, Hex(0x7a4a22), pal::kCream, 1.5);
}

void Completed(cairo_t* cr, int) {
  cairo_save(cr);
  // The stamp is tilted -0.12 rad about the cell's centre (70, 35).
  cairo_translate(cr, 70, 35);
  cairo_rotate(cr, -0.12);
  RoundRect(cr, -64, -22, 128, 44, 10);
  SetRgb(cr, Hex(0x4cbb47), 0.9);
  cairo_fill_preserve(cr);
  Stroke(cr, Hex(0x1f5a1c), 3.0);
  Text(cr, "Completed", 8, 0, 17, kCenter, pal::kWhite, Hex(0x1f5a1c), 1.5);
  DrawIcon(cr, Icon::Check, -48, 0, 20, pal::kWhite);
  cairo_restore(cr);
}

void LevelBack(cairo_t* cr, int) {
  cairo_rectangle(cr, 0, 0, 800, 600);
  FillV(cr, 0, 600, Hex(0x3f9fd0), Hex(0x14486e));
  Rng rng(606);
  // Nine wavy kelp strands, 120 to 280 px tall, each with its own wave phase from k.
  for (int k = 0; k < 9; ++k) {
    double x = rng.Uniform(0, 800);
    double h = rng.Uniform(120, 280);
    cairo_move_to(cr, x, 600);
    for (double y = 600; y > 600 - h; y -= 12) cairo_line_to(cr, x + 12 * std::sin(y / 30.0 + k), y);
    Stroke(cr, Hex(0x1f6a5a), 8.0, 0.5);
  }
  // Forty bubble outlines spread over the whole screen.
  for (int k = 0; k < 40; ++k) {
    double x = rng.Uniform(0, 800), y = rng.Uniform(0, 600), r = rng.Uniform(2, 8);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    Stroke(cr, pal::kWhite, 1.2, 0.35);
  }
  cairo_move_to(cr, 0, 560);
  cairo_curve_to(cr, 200, 540, 600, 580, 800, 550);
  cairo_line_to(cr, 800, 600);
  cairo_line_to(cr, 0, 600);
  cairo_close_path(cr);
  FillV(cr, 540, 600, Hex(0xe8c88a), Hex(0xc09a5a));
}

void LevelFrame(cairo_t* cr, int) {
  // A wooden frame round a dark board: the records and the level are written
  // on it in white, and each mode's name stands beside its check box (normal
  // at (162, 129), relaxed at (200, 129), 32 x 32).
  Panel(cr, 0, 0, 404, 232, PanelStyle::Wood);
  RoundRect(cr, 22, 20, 354, 186, 12);
  FillV(cr, 20, 206, Hex(0x3e2614), Hex(0x5a3a20));
  RoundRect(cr, 22, 20, 354, 186, 12);
  Stroke(cr, Hex(0xc99a56), 2.0);
  // the plate under the level's number, drawn at (60, 48) in a box 50 wide
  RoundRect(cr, 56, 40, 58, 56, 10);
  SetRgb(cr, Hex(0x2a180a), 0.6);
  cairo_fill(cr);
  // "Normal" is right-aligned at x 156, ending just left of its box at 162; "Relaxed" is
  // left-aligned at 238, just right of the relaxed box that ends at 232.
  Text(cr, "Normal", 156, 145, 15, kRight, pal::kWhite);
  Text(cr, "Relaxed", 238, 145, 15, kLeft, pal::kWhite);
}

void LevelLocked(cairo_t* cr, int) {
  RoundRect(cr, 0, 0, 160, 160, 10);
  FillV(cr, 0, 160, Hex(0x5a5a6e), Hex(0x2e2e3a));
  for (int k = 0; k < 2; ++k) {
    // Two crossed boards: one from (0, 130) to (160, 30), the other from (0, 30) to (160, 130).
    cairo_move_to(cr, 0, k ? 30 : 130);
    cairo_line_to(cr, 160, k ? 130 : 30);
    Stroke(cr, Hex(0x8d9aa8), 7.0, 0.7);
  }
  DrawIcon(cr, Icon::Lock, 80, 84, 70, pal::kGold);
}

void LevelBorder(cairo_t* cr, int) {
  // a frame around the 160 x 160 thumbnail at (10, 10), with the dark plate
  // for the level's white number at the top right
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  RoundRect(cr, 2, 2, 176, 176, 16);
  RoundRect(cr, 10, 10, 160, 160, 10);
  Shade(cr, pal::kWood, 2, 178, 2.0);
  // The default rule comes back before the next fills, which should cover their whole shapes.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  RoundRect(cr, 10, 10, 160, 160, 10);
  Stroke(cr, Darker(pal::kWood, 0.4), 2.0);
  // The plate sits at the top right, inside the frame's opening, over the thumbnail's corner.
  RoundRect(cr, 104, 12, 62, 34, 10);
  FillV(cr, 12, 46, Hex(0x5a3a20), Hex(0x3e2614));
  RoundRect(cr, 104, 12, 62, 34, 10);
  Stroke(cr, Hex(0xc99a56), 1.5);
}

void LevelSelector(cairo_t* cr, int) {
  // The same even-odd ring trick gives an 8 px yellow band with a clear centre.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  RoundRect(cr, 0, 0, 180, 180, 18);
  RoundRect(cr, 8, 8, 164, 164, 12);
  SetRgb(cr, Hex(0xffe066), 0.9);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // A sparkle sits on each inner corner of the band.
  for (double x : {8.0, 172.0})
    for (double y : {8.0, 172.0}) Sparkle(cr, x, y, 10, pal::kGold);
}

void CreditsBack(cairo_t* cr, int which) {
  cairo_rectangle(cr, 0, 0, 800, 600);
  // which 0 gives the warm desert sky with a glow, and 1 the night sky with stars in the upper
  // half and a moon; only these two values are registered.
  if (which == 0)
    FillV(cr, 0, 600, Hex(0xf29a5a), Hex(0xffe0a0));
  else
    FillV(cr, 0, 600, Hex(0x1a2450), Hex(0x5a6aa8));
  if (which == 1) {
    Rng rng(71);
    for (int k = 0; k < 80; ++k) {
      cairo_arc(cr, rng.Uniform(0, 800), rng.Uniform(0, 300), rng.Uniform(0.6, 1.6), 0, 2 * kPi);
      SetRgb(cr, pal::kWhite, rng.Uniform(0.4, 1));
      cairo_fill(cr);
    }
    cairo_arc(cr, 640, 110, 40, 0, 2 * kPi);
    SetRgb(cr, Hex(0xfff6d8));
    cairo_fill(cr);
  } else {
    Glow(cr, 400, 330, 220, Hex(0xfff0b0), 0.9, 0.2);
  }
  Landscape(cr, 800, 600, 280, which == 0 ? Land::Desert : Land::Snow2, which == 0 ? 81u : 82u);
  for (int k = 0; k < 3; ++k)
    Hut(cr, 120 + k * 230, 400 + (k % 2) * 20, 110, 100, which ? Hex(0xd8c8b0) : Hex(0xe8c48a),
        which ? Hex(0x5a7fa8) : Hex(0xc0462f), which == 1, which == 1 ? 2 : 0);
  // a darker band in the middle so the text reads
  cairo_rectangle(cr, 150, 0, 500, 600);
  SetRgb(cr, Hex(0x000000), 0.25);
  cairo_fill(cr);
}

void CreditsText(cairo_t* cr, int) {
  const char* lines[] = {"#Kelp", "", "A puzzle about coloured boxes", "and the creatures who live in them", "",
                         "@Design and programming", "The Kelp team", "", "@Pictures",
                         "Drawn line by line by the Kelp art generator", "", "@Sound and music",
                         "Synthesised by the Kelp sound tools", "", "@Story", "Redrice, Ello and the villagers",
                         "of the two islands", "", "@Testing", "Everyone who dropped a box", "", "@Special thanks",
                         "The creatures, for their patience", "", "", "#Thank you for playing!"};
  double y = 60;
  for (const char* l : lines) {
    std::string s = l;
    if (s.empty()) {
      y += 26;
      continue;
    }
    // The first character picks the style and is dropped from the drawn text.
    if (s[0] == '#') {
      Text(cr, s.substr(1), 250, y, 40, kCenter, pal::kGold, pal::kInk, 2.5);
      y += 70;
    } else if (s[0] == '@') {
      Text(cr, s.substr(1), 250, y, 22, kCenter, Hex(0x9fe0f4), pal::kInk, 1.8);
      y += 38;
    } else {
      Text(cr, s, 250, y, 18, kCenter, pal::kWhite, pal::kInk, 1.5);
      y += 30;
    }
  }
}

}  // namespace

// These wrappers let code outside this file draw the pieces that are private here.
void DrawZeppelin(cairo_t* cr, double w, double h, int style) { Zeppelin(cr, w, h, style); }
void DrawEmblem(cairo_t* cr, double cx, double cy, double s) { Emblem(cr, cx, cy, s); }
void DrawWordmark(cairo_t* cr, double cx, double cy, double size) { Wordmark(cr, cx, cy, size); }

void AddMenus(Registry& r) {
  // Image registers one frame and Anim a strip with a frame count; Mid and Speed are chained onto
  // the returned entry.
  const std::string mm = kDir + "main_menu/";
  r.Image("IMAGE_MAINMENU_LOGO", mm + "logo.png", 440, 200, Logo);
  r.Image("IMAGE_MAINMENU_LOGO_ROPE", mm + "logo_rope.png", 32, 8, Rope);
  // The same Rope drawing is used under two ids and two files, which main's checks allow, since
  // only ids and files must be unique.
  r.Image("IMAGE_MAINMENU_ROPE", mm + "rope.png", 32, 8, Rope);
  r.Image("IMAGE_MAINMENU_BON", mm + "rope_end.png", 24, 24, [](cairo_t* cr, int) {
    cairo_arc(cr, 12, 12, 9, 0, 2 * kPi);
    Shade(cr, pal::kGold, 3, 21, 2.0);
    cairo_arc(cr, 12, 12, 4, 0, 2 * kPi);
    SetRgb(cr, Hex(0x8a5a10));
    cairo_fill(cr);
  }).Mid();
  r.Image("IMAGE_MAINMENU_LAYER", mm + "layer.png", 800, 600, MenuLayer);
  r.Image("IMAGE_MAINMENU_LIGHT", mm + "light.png", 300, 300,
          [](cairo_t* cr, int) { Glow(cr, 150, 150, 150, Hex(0xfff2c0), 0.8, 0.1); });
  // The eight frames match the eight entries in MenuEye's table.
  r.Anim("IMAGE_MAINMENU_EYE", mm + "eye.png", 80, 58, 8, MenuEye).Speed(160);
  r.Image("IMAGE_MAINMENU_ZEPPELIN", mm + "zeppelin.png", 200, 100, [](cairo_t* cr, int) { Zeppelin(cr, 200, 100, 2); });
  struct MB {
    const char* id;
    const char* file;
    const char* label;
    Rgb c;
  };
  const MB buttons[] = {{"IMAGE_MAINMENU_BUTTON_START", "bt_start", "Play", pal::kButton},
                        {"IMAGE_MAINMENU_BUTTON_OPTIONS", "bt_options", "Options", pal::kButtonBlue},
                        {"IMAGE_MAINMENU_BUTTON_SCORES", "bt_scores", "High scores", pal::kButtonGold},
                        {"IMAGE_MAINMENU_BUTTON_QUIT", "bt_quit", "Quit", pal::kButtonRed}};
  // The label and colour are captured by value, because the local buttons array is gone by the
  // time main calls the drawing.
  for (const MB& b : buttons) {
    std::string label = b.label;
    Rgb c = b.c;
    // The three frames are MenuButton's states 0, 1 and 2.
    r.Anim(b.id, mm + b.file + ".png", 220, 70, 3, [label, c](cairo_t* cr, int f) { MenuButton(cr, label, c, f); });
  }

  const std::string mp = kDir + "map/";
  r.Image("IMAGE_MAP_BACK", mp + "panel.png", 482, 106, MapBack);
  r.Image("IMAGE_MAP_ISLAND1", mp + "island_desert.png", 320, 240,
          [](cairo_t* cr, int) { Island(cr, 320, 240, false, 0); })
      .Mid();
  r.Image("IMAGE_MAP_ISLAND2", mp + "island_snow.png", 320, 240, [](cairo_t* cr, int) { Island(cr, 320, 240, true, 1); })
      .Mid();
  r.Image("IMAGE_MAP_ISLAND2_OPEN", mp + "island_snow_open.png", 320, 240,
          [](cairo_t* cr, int) { Island(cr, 320, 240, true, 2); })
      .Mid();
  r.Image("IMAGE_MAP_BACK_ISLAND1", mp + "far_island_1.png", 180, 120,
          [](cairo_t* cr, int) { BackIsland(cr, 180, 120, false); })
      .Mid();
  r.Image("IMAGE_MAP_BACK_ISLAND2", mp + "far_island_2.png", 180, 120,
          [](cairo_t* cr, int) { BackIsland(cr, 180, 120, true); })
      .Mid();
  // Eight frames at 60 ms match MapScroll's eight unrolling steps.
  r.Anim("IMAGE_MAP_SCROLL", mp + "scroll.png", 220, 72, 8, MapScroll).Mid().Speed(60);
  r.Image("IMAGE_MAP_YELLOWROCKS", mp + "label_yellow_rocks.png", 220, 72,
          [](cairo_t* cr, int) { IslandLabel(cr, "Yellow Rocks"); })
      .Mid();
  r.Image("IMAGE_MAP_SNOWBALL", mp + "label_snowball.png", 220, 72, [](cairo_t* cr, int) { IslandLabel(cr, "Snowball"); })
      .Mid();
  r.Image("IMAGE_COMPLETED", mp + "completed.png", 140, 70, Completed).Mid();

  const std::string ls = kDir + "level_select/";
  r.Image("IMAGE_LEVEL_BACK", ls + "back.png", 800, 600, LevelBack);
  r.Image("IMAGE_LEVEL_FRAME", ls + "frame.png", 404, 232, LevelFrame);
  r.Image("IMAGE_LEVEL_LOCKED", ls + "locked.png", 160, 160, LevelLocked);
  r.Image("IMAGE_LEVEL_BORDER", ls + "border.png", 180, 180, LevelBorder);
  r.Image("IMAGE_LEVEL_SELECTOR", ls + "selector.png", 180, 180, LevelSelector);

  const std::string cd = kDir + "credits/";
  r.Image("IMAGE_CREDITS_BACK_01", cd + "back_01.png", 800, 600, [](cairo_t* cr, int) { CreditsBack(cr, 0); });
  r.Image("IMAGE_CREDITS_BACK_02", cd + "back_02.png", 800, 600, [](cairo_t* cr, int) { CreditsBack(cr, 1); });
  // The 500 x 1200 cell holds the whole credits list drawn by CreditsText.
  r.Image("IMAGE_CREDITS_TEXT", cd + "text.png", 500, 1200, CreditsText);
}

}  // namespace kelp::art
