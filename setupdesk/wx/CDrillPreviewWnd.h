#pragma once
// The drill preview: a drill definition file drawn on the OpenGL window layer, drill 1 red, the others
// black, over green axes with arrow cones and unit ticks, the description in grey at the bottom left.
// A file without drills (not a drill definition file, unreadable, no drill declared or none given) and a file
// too large to be read empty the preview, and the dialog shows why.

#include "COpenGLWnd.h"
#include "DrillScene.h"

#include <optional>
#include <string>

class CDrillPreviewWnd : public platform::COpenGLWnd {
public:
    using COpenGLWnd::COpenGLWnd;

    static constexpr unsigned kDrillsList = 1;
    static constexpr unsigned kAxesList = 2;
    static constexpr unsigned kFontListBase = 1000;
    // Window pixel (from the bottom left) where the description starts.
    static constexpr int kDescriptionX = 5;
    static constexpr int kDescriptionY = 15;
    static constexpr const char* kNoDrillsNotice = "Not shown: the file holds no drills.";

    void LoadDrillFile(const std::string& path);

    // What is drawn: the scene of the file shown (none after a file without drills), whether its drills are
    // shown, and the description.
    const std::optional<DrillScene>& Scene() const { return m_scene; }
    bool DrillsShown() const { return m_drillsShown; }
    const std::string& Description() const { return m_description; }
    // Why the file last loaded is not shown (empty when its drills are); the preview is then empty.
    const std::string& Notice() const { return m_notice; }

protected:
    void CreateScene() override;
    void DrawScene(int flags) override;

private:
    void CompileLists();
    void CompileDrills();
    void CompileAxes();
    void DrawDescription();

    std::optional<DrillScene> m_scene;
    bool m_drillsShown = false;
    bool m_listsStale = false;
    bool m_fontReady = false;
    std::string m_description;
    std::string m_notice;
};
