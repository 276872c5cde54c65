// lvltool's documentation: its usage text and its manual page.
#pragma once
#include "core/manual.h"

// Holds the tool's name, manual section 1, a one-line summary, the synopsis forms, one description
// paragraph joined from adjacent string literals, and titled sections of term and explanation
// pairs. Keep it in step with main.cpp: the defaults in parentheses match main's threshold of 500
// and its thread count of 0, and the exit statuses match Usage's 2 and the 1 returned on read,
// write or load failures. The See also section has only its text and an empty list of pairs.
inline TManual LvltoolManual() {
  return {"lvltool",
          1,
          "compiles and inspects Grimvale's level files",
          {"build MAPDIR [--threshold N]", "light MAPDIR [--threads N] [--if-needed]", "info MAP.lvl", "--help"},
          {"A Grimvale map is a directory holding map.3ds (the scene), config.ini (spawn points, skybox) and the "
           "compiled map.lvl, an octree of the scene's triangles with their materials, which the game reads at every "
           "level start. A map whose config.ini names lights ([Sun], [Sky], [Ambient], [Lights] with Lamps and "
           "TexelSize, [Lamp0]...) also has map.light, its baked light: lightmap pages and a light grid. The game "
           "builds a missing or outdated map.lvl or map.light itself; lvltool builds them ahead and shows what "
           "they hold."},
          {{"Commands",
            "",
            {{"build MAPDIR", "compiles MAPDIR/map.3ds into MAPDIR/map.lvl, replacing the file only once complete, then "
              "bakes MAPDIR/map.light unless the one there answers the level and its lights"},
             {"light MAPDIR", "bakes MAPDIR/map.light again from MAPDIR/map.lvl and the lights of MAPDIR/config.ini"},
             {"info MAP.lvl",
              "prints the header, the nodes, the depth, the triangles per node and the materials; exits with 1 when "
              "the game would rebuild the file; with a map.light beside it, its pages, texel size and bake time"}}},
           {"Options",
            "",
            {{"--threshold N", "most triangles a node of the octree holds before it is split, N > 0 (500)"},
             {"--threads N", "cores the bake uses, N > 0 (all)"},
             {"--if-needed", "light bakes only when MAPDIR/map.light is missing, damaged or outdated"},
             {"--help", "prints this text and exits"}}},
           {"Exit status", "", {{"0", "done"}, {"1", "a file could not be read or written"}, {"2", "bad usage"}}},
           {"See also", "grimvale(6), modeltool(1), guitool(1)", {}}}};
}
