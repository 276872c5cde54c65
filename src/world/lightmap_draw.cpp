// The lightmap's OpenGL side: its pages as textures on the second unit,
// which modulates what the first unit (the material's texture) gives, at
// twice the stored value; and OpenGL's light 0 set from the light grid for
// what moves through the level.
#include "core/gl_api.h"
#include "core/logger.h"
#include "world/octree.h"

// Returns false with the current textures untouched when multitexturing is missing or the triangle
// count differs from the octree's. Otherwise it replaces every texture and keeps the lightmap,
// though with no pages it still returns false.
bool TOctree::UseLightmap(TLightmap lightmap) {
  if (!glext::HasMultitexture()) {
    if (Logger) Logger->LogInfo("No multitexturing: the level keeps the fixed light", "ULight");
    return false;
  }
  if (lightmap.Triangles.size() != static_cast<size_t>(TotalTriangles())) return false;
  for (unsigned& t : LightTextures) glDeleteTextures(1, &t);
  LightTextures.clear();
  for (TLightmapPage& page : lightmap.Pages) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are 3 × width bytes with no padding, which is not a multiple of 4 for every width.
    // Alignment goes back to 4, the OpenGL default, after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // No mipmaps: the charts' borders cover the bilinear filter, and a
    // smaller level would reach across them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, page.Width, page.Height, 0, GL_RGB, GL_UNSIGNED_BYTE, page.Rgb.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The pixels now live in the texture, so the page's copy is freed.
    page.Rgb = {};
    LightTextures.push_back(texture);
  }
  Lightmap = std::move(lightmap);
  // A display list records the vertex data of the moment it was made, so every node's list is
  // deleted and its id cleared.
  for (auto& node : Nodes)
    if (node->ListId) {
      glDeleteLists(node->ListId, 1);
      node->ListId = 0;
    }
  ListsBuilt = false;
  return !LightTextures.empty();
}

// Fixed lighting is turned off because the lightmap carries the light. Unit 1 outputs unit 0's
// colour times the light texel times kLightScale and passes unit 0's alpha through. Unit 0 is left
// active so that material binds go to it.
void TOctree::BeginLightmapped() {
  glDisable(GL_LIGHTING);
  glext::ActiveTextureARB(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
  glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, kLightScale);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  glext::ActiveTextureARB(GL_TEXTURE0_ARB);
}

// Undoes BeginLightmapped on unit 1 and clears the recorded page.
void TOctree::EndLightmapped() {
  glext::ActiveTextureARB(GL_TEXTURE1_ARB);
  glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_TEXTURE_2D);
  glext::ActiveTextureARB(GL_TEXTURE0_ARB);
  CurrentLightPage = -1;
}

// OpenGL does not allow glBindTexture between glBegin and glEnd, so an open batch is closed around
// the bind and reopened. A page out of range binds texture 0.
void TOctree::BindLightPage(uint16_t page) {
  if (BatchOpen) glEnd();
  glext::ActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, page < LightTextures.size() ? LightTextures[page] : 0);
  glext::ActiveTextureARB(GL_TEXTURE0_ARB);
  CurrentLightPage = page;
  if (BatchOpen) glBegin(GL_TRIANGLES);
}

// A w of 0 makes light 0 directional, shining from the sampled direction. OpenGL transforms
// GL_POSITION by the current modelview matrix.
void LightFromGrid(const TLightGrid& grid, const TVec3& p) {
  const TLightSample s = grid.Sample(p);
  const float ambient[4] = {s.Ambient[0], s.Ambient[1], s.Ambient[2], 1};
  const float diffuse[4] = {s.Directed[0], s.Directed[1], s.Directed[2], 1};
  const float direction[4] = {s.Direction.x, s.Direction.y, s.Direction.z, 0};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
}
