/*
 * Loads a drill definition file into a DrillScene and draws it through two OpenGL display lists,
 * one for the drill figures and one for the axes' shafts, cones, ticks and letter labels, plus the
 * description text placed afresh each frame. LoadDrillFile only stores the new scene and marks the
 * lists stale, and the next DrawScene recompiles them, so list building happens inside the draw
 * call. CreateScene must run first: it sets the view modes and builds the outline font lists, and
 * whether that build succeeded decides whether any text is drawn.
 */
#include "CDrillPreviewWnd.h"

#include "OutlineFontLists.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>

namespace {

constexpr std::uint32_t kBackground = 240 | 240 << 8 | 240 << 16;  // a colour word, red in the low byte

void ApplyColour(const DrillScene::Colour& c)
{
    glColor3f(c.red, c.green, c.blue);
}

// Turns the +Z axis, along which GLU builds cylinders and cones, into the direction.
void TurnTo(DrillScene::Direction direction)
{
    // GLU builds along +Z, so a quarter turn about Y brings it onto the X axis and one about X
    // onto the Y axis. For example, rotating +Z by -90 degrees about X gives +Y. A value not
    // listed here leaves the tube on +Z.
    switch (direction) {
    case DrillScene::Direction::PlusX: glRotated(90, 0, 1, 0); break;
    case DrillScene::Direction::MinusX: glRotated(-90, 0, 1, 0); break;
    case DrillScene::Direction::PlusY: glRotated(-90, 1, 0, 0); break;
    case DrillScene::Direction::MinusY: glRotated(90, 1, 0, 0); break;
    }
}

// Lets a unique_ptr free a GLU quadric with gluDeleteQuadric, so CompileAxes releases it on every
// return path.
struct QuadricDeleter {
    void operator()(GLUquadric* q) const { gluDeleteQuadric(q); }
};

// Draws a tube lying in the Z=0 plane, starting at start: equal radii make a shaft and a zero top
// radius makes a cone. The push and pop keep this tube's translation and turn from reaching the
// next one.
void DrawTube(GLUquadric* quadric, DrillScene::Point start, DrillScene::Direction direction, double baseRadius,
              double topRadius, double length)
{
    glPushMatrix();
    glTranslated(start.x, start.y, 0);
    TurnTo(direction);
    gluCylinder(quadric, baseRadius, topRadius, length, DrillScene::kSlices, DrillScene::kStacks);
    glPopMatrix();
}

}  // namespace

void CDrillPreviewWnd::CreateScene()
{
    orbicam::COpenGL& gl = OpenGL();
    gl.SetDepthTestMode(1);
    gl.SetLightingMode(0);
    gl.SetBackgroundColor(kBackground);
    // The font's lists take ids from kFontListBase up. If the build fails, m_fontReady stays false
    // and labels and the description are skipped.
    m_fontReady = platform::gl::OutlineFontLists::Build("Arial", kFontListBase);
}

void CDrillPreviewWnd::LoadDrillFile(const std::string& path)
{
    DrillDefinitionFile file;
    file.Load(path);
    // Set before either return, so the next draw rebuilds the lists or deletes them in both cases.
    m_listsStale = true;
    // A refusal from the loader, such as a file too large, takes precedence; only a file with no
    // refusal and no drills gets kNoDrillsNotice.
    m_notice = file.Refusal();
    if (m_notice.empty() && (!file.HasDrills() || file.Drills().empty()))
        m_notice = kNoDrillsNotice;
    if (!m_notice.empty()) {
        // Nothing of the file shown before may stand for this one: its axes and description would pass for
        // this file's.
        m_scene.reset();
        m_drillsShown = false;
        m_description.clear();
        Refresh(false);
        return;
    }
    m_scene.emplace(file.Drills());
    m_drillsShown = true;
    m_description = file.Description();
    const auto& e = m_scene->GetExtents();
    // The view fits the scene's X and Y extents with a zero Z range, since everything is drawn in
    // the Z=0 plane.
    OpenGL().SetFitAllInfo(float(e.xLow), float(e.xHigh), float(e.yLow), float(e.yHigh), 0, 0);
    OpenGL().FitAll();
    Refresh(false);
}

void CDrillPreviewWnd::DrawScene(int)
{
    if (m_listsStale)
        CompileLists();
    glPushMatrix();
    glCallList(kDrillsList);
    glPopMatrix();
    glPushMatrix();
    glCallList(kAxesList);
    glPopMatrix();
    DrawDescription();
}

void CDrillPreviewWnd::CompileLists()
{
    m_listsStale = false;
    // The old drills list is always dropped first. When m_drillsShown is false, no new list is
    // compiled in its place, and calling the empty id draws nothing.
    glDeleteLists(kDrillsList, 1);
    // With no scene, both lists are deleted, so DrawScene's glCallList calls draw nothing.
    if (!m_scene) {
        glDeleteLists(kAxesList, 1);
        return;
    }
    if (m_drillsShown)
        CompileDrills();
    CompileAxes();
}

void CDrillPreviewWnd::CompileDrills()
{
    glNewList(kDrillsList, GL_COMPILE);
    // Each figure is one GL_LINES batch in its own colour. The cross points are taken in pairs,
    // then the circle becomes segments between consecutive points: a circle of 5 points gives 4
    // segments.
    for (const auto& figure : m_scene->Drills()) {
        ApplyColour(figure.colour);
        glBegin(GL_LINES);
        for (const auto& p : figure.cross)
            glVertex3d(p.x, p.y, 0);
        for (std::size_t i = 1; i < figure.circle.size(); ++i) {
            glVertex3d(figure.circle[i - 1].x, figure.circle[i - 1].y, 0);
            glVertex3d(figure.circle[i].x, figure.circle[i].y, 0);
        }
        glEnd();
    }
    glEndList();
}

void CDrillPreviewWnd::CompileAxes()
{
    std::unique_ptr<GLUquadric, QuadricDeleter> quadric(gluNewQuadric());
    // If GLU cannot allocate a quadric, no axes list is compiled.
    if (!quadric)
        return;
    gluQuadricDrawStyle(quadric.get(), GLU_FILL);
    gluQuadricNormals(quadric.get(), GLU_SMOOTH);
    const DrillScene& scene = *m_scene;

    glNewList(kAxesList, GL_COMPILE);
    // Attributes are pushed inside the list, so the colours set for the axes end when the list
    // ends.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    ApplyColour(DrillScene::kShaftColour);
    for (const auto& shaft : scene.Shafts())
        DrawTube(quadric.get(), shaft.start, shaft.direction, shaft.radius, shaft.radius, shaft.length);
    ApplyColour(DrillScene::kConeColour);
    for (const auto& cone : scene.Arrows())
        DrawTube(quadric.get(), cone.base, cone.direction, cone.baseRadius, 0, cone.length);
    for (const auto& tick : scene.Ticks())
        DrawTube(quadric.get(), tick.base, tick.direction, tick.baseRadius, 0, tick.length);
    // Labels need the font lists; without them the axes are drawn unlabelled.
    if (m_fontReady)
        for (const auto& label : scene.Labels()) {
            glPushMatrix();
            glTranslated(label.position.x, label.position.y, 0);
            // Only X and Y are scaled, so the glyphs grow by label.scale within the drawing plane.
            glScaled(label.scale, label.scale, 1);
            platform::gl::OutlineFontLists::DrawText(kFontListBase, std::string(1, label.letter));
            glPopMatrix();
        }
    glPopAttrib();
    glEndList();
}

void CDrillPreviewWnd::DrawDescription()
{
    float at[3];
    // The description is anchored at a fixed window pixel that is converted to world coordinates
    // on every frame, so it stays at the bottom left at any zoom. It is skipped with no scene, no
    // font, or a failed conversion.
    if (!m_scene || !m_fontReady || !OpenGL().GetWindowPointWorldCoordinates(kDescriptionX, kDescriptionY, at))
        return;
    const double scale = m_scene->DescriptionScale();
    glPushMatrix();
    glTranslated(at[0], at[1], at[2]);
    glScaled(scale, scale, 1);
    ApplyColour(DrillScene::kDescriptionColour);
    platform::gl::OutlineFontLists::DrawText(kFontListBase, m_description);
    glPopMatrix();
}
