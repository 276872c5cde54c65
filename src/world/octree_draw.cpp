// Drawing the octree: per-node display lists or immediate mode, material
// state changes kept to what differs, node boxes, and the GL objects' lifetime.
#include "core/gl_api.h"
#include "world/frustum.h"
#include "world/level_loaders.h"
#include "world/octree.h"

#include <cstring>

// Destruction goes through ReleaseGraphics, so the GL context that made the lists and textures
// must still be current when the octree is destroyed.
TOctree::~TOctree() { ReleaseGraphics(); }

// Each handle is zeroed after it is deleted, so a second call deletes nothing twice. Material
// texture names stay in place, so LoadTextures can load them again.
void TOctree::ReleaseGraphics() {
  for (auto& node : Nodes)
    if (node->ListId) {
      glDeleteLists(node->ListId, 1);
      node->ListId = 0;
    }
  // With the flag cleared, the next TOctree::Render compiles the lists again.
  ListsBuilt = false;
  for (unsigned& t : LightTextures) glDeleteTextures(1, &t);
  LightTextures.clear();
  for (TOctreeMaterial& m : Materials)
    if (m.HasTexture && m.TextureId) {
      glDeleteTextures(1, &m.TextureId);
      m.TextureId = 0;
    }
}

// Only textured materials are loaded; the file is looked up under TextureDir, and untextured
// materials keep their TextureId as it is.
void TOctree::LoadTextures() {
  for (TOctreeMaterial& m : Materials)
    if (m.HasTexture) LoadLevelTexture(TextureDir + m.TextureName, m.TextureId);
}

// The comparison is bitwise, so 0.0 and -0.0 count as different; such a false difference only
// costs a redundant GL call.
static bool SameColour(const float a[4], const float b[4]) { return std::memcmp(a, b, 4 * sizeof(float)) == 0; }

// State calls are not allowed between glBegin and glEnd, so any open batch is ended first. Only
// state that differs from owner.CurrentMaterial is issued (all of it when there is none), and a
// new batch is opened. The caller records the new CurrentMaterial.
void TOctreeMaterial::Apply(TOctree& owner) const {
  if (owner.BatchOpen) glEnd();
  const TOctreeMaterial* current = owner.CurrentMaterial;
  if (!current || current->HasTexture != HasTexture) {
    if (HasTexture)
      glEnable(GL_TEXTURE_2D);
    else
      glDisable(GL_TEXTURE_2D);
  }
  // The bind is not compared with the current material, so it is issued on every switch to a
  // textured material.
  if (HasTexture) glBindTexture(GL_TEXTURE_2D, TextureId);
  if (!current || current->TwoSided != TwoSided) {
    if (TwoSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
  }
  // Lit by a lightmap, OpenGL's lighting is off and the current colour
  // stands for the material's.
  const bool lit = owner.Lit();
  // With a lightmap, the colour is the diffuse RGB with the material's alpha. For example, Diffuse
  // (0.8, 0.6, 0.4) and Colour[3] 0.5 give glColor4f(0.8, 0.6, 0.4, 0.5).
  if (lit && (!current || !SameColour(current->Diffuse, Diffuse) || current->Colour[3] != Colour[3]))
    glColor4f(Diffuse[0], Diffuse[1], Diffuse[2], Colour[3]);
  else if (!lit && (!current || !SameColour(current->Colour, Colour)))
    glColor4f(Colour[0], Colour[1], Colour[2], Colour[3]);
  // These parameters are set for front faces only.
  if (!current || !SameColour(current->Ambient, Ambient)) glMaterialfv(GL_FRONT, GL_AMBIENT, Ambient);
  if (!current || !SameColour(current->Diffuse, Diffuse)) glMaterialfv(GL_FRONT, GL_DIFFUSE, Diffuse);
  if (!current || !SameColour(current->Specular, Specular)) glMaterialfv(GL_FRONT, GL_SPECULAR, Specular);
  if (!current || current->Shininess != Shininess) glMaterialf(GL_FRONT, GL_SHININESS, Shininess);
  if (!current || !SameColour(current->Emission, Emission)) glMaterialfv(GL_FRONT, GL_EMISSION, Emission);
  glBegin(GL_TRIANGLES);
  owner.BatchOpen = true;
}

// The material changes only when the pointer changes, so a run of triangles sharing a material
// stays in one glBegin batch. Lightmap entries, from FirstTriangle onward, advance one per
// triangle.
void TNode::DrawTriangles(TOctree& owner) const {
  // A triangle whose material index has gone out of range (the list is
  // checked on load, but gameplay may change indices) draws with defaults.
  static const TOctreeMaterial kFallback;
  // UseLightmap checked that the lightmap lists every triangle.
  const TTriangleLight* light = owner.Lit() ? owner.Lightmap.Triangles.data() + FirstTriangle : nullptr;
  for (const TTriangle& t : Triangles) {
    // kFallback never shares an address with an element of Materials, so switching to or from it
    // always calls Apply.
    const TOctreeMaterial& m = t.Material < owner.Materials.size() ? owner.Materials[t.Material] : kFallback;
    if (owner.CurrentMaterial != &m) {
      m.Apply(owner);
      owner.CurrentMaterial = &m;
    }
    // The page is bound only when it changes; the -1 set before each list and each frame forces
    // the first bind.
    if (light && light->Page != owner.CurrentLightPage) owner.BindLightPage(light->Page);
    for (int k = 0; k < 3; ++k) {
      const TVertex& v = t.Vertices[k];
      glNormal3fv(&v.Normal.x);
      if (m.HasTexture) glTexCoord2fv(v.TexCoord);
      // Lightmap coordinates go to texture unit 1, one pair per corner.
      if (light) glext::MultiTexCoord2fARB(GL_TEXTURE1_ARB, light->U[k], light->V[k]);
      glVertex3fv(&v.Position.x);
    }
    if (light) ++light;
  }
}

// Each list holds only its own node's triangles; the children come from Render's recursion.
void TOctree::BuildLists() {
  for (auto& node : Nodes) {
    node->ListId = glGenLists(1);
    glNewList(node->ListId, GL_COMPILE);
    // Every list starts with a full material setup, since lists are called
    // in any combination.
    BatchOpen = false;
    CurrentMaterial = nullptr;
    CurrentLightPage = -1;
    node->DrawTriangles(*this);
    // The last batch is closed inside the list, so every compiled list ends balanced.
    if (BatchOpen) glEnd();
    glEndList();
  }
  BatchOpen = false;
  // GL_COMPILE recorded the material state without executing it, so Render must not believe any
  // material is applied.
  CurrentMaterial = nullptr;
  ListsBuilt = true;
}

// A node outside the frustum skips its whole subtree. In immediate mode, CurrentMaterial is shared
// across nodes, so one batch can run on into the next node.
void TNode::Render(TOctree& owner, const TFrustum& frustum, bool useLists) {
  // HalfSize serves all three axes: the node is a cube.
  if (!frustum.BoxVisible(Centre.x, Centre.y, Centre.z, HalfSize, HalfSize, HalfSize)) return;
  if (useLists)
    glCallList(ListId);
  else
    DrawTriangles(owner);
  if (!IsLeaf)
    for (TNode* child : Children) child->Render(owner, frustum, useLists);
}

void TNode::DrawBox(const TFrustum& frustum) const {
  if (!frustum.BoxVisible(Centre.x, Centre.y, Centre.z, HalfSize, HalfSize, HalfSize)) return;
  float lo[3] = {Centre.x - HalfSize, Centre.y - HalfSize, Centre.z - HalfSize};
  float hi[3] = {Centre.x + HalfSize, Centre.y + HalfSize, Centre.z + HalfSize};
  glBegin(GL_LINES);
  // Each of the twelve edges runs along one axis between two corners that
  // differ only in that axis.
  for (int axis = 0; axis < 3; ++axis)
    for (int other = 0; other < 4; ++other) {
      float a[3], b[3];
      // u and w are the other two axes in cyclic order, and the bits of `other` pick lo or hi on
      // each. For axis 0 and other 3, u=1 and w=2 are both hi, which gives the edge from (lo.x,
      // hi.y, hi.z) to (hi.x, hi.y, hi.z).
      int u = (axis + 1) % 3, w = (axis + 2) % 3;
      a[axis] = lo[axis];
      b[axis] = hi[axis];
      a[u] = b[u] = other & 1 ? hi[u] : lo[u];
      a[w] = b[w] = other & 2 ? hi[w] : lo[w];
      glVertex3fv(a);
      glVertex3fv(b);
    }
  glEnd();
  for (const TNode* child : Children) child->DrawBox(frustum);
}

void TOctree::Render(const TFrustum& frustum, bool drawLevel, bool showNodes) {
  glEnable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (drawLevel && Root) {
    if (!ListsBuilt) BuildLists();
    // Other drawing since the last frame may have changed GL state, so the frame starts with
    // nothing assumed.
    CurrentMaterial = nullptr;
    CurrentLightPage = -1;
    BatchOpen = false;
    if (Lit()) BeginLightmapped();
    Root->Render(*this, frustum, UseLists);
    // Immediate drawing can leave a batch open; lists close their own.
    if (BatchOpen) glEnd();
    BatchOpen = false;
    if (Lit()) EndLightmapped();
  }
  if (showNodes && Root) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 0);
    Root->DrawBox(frustum);
  }
  glEnable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
}
