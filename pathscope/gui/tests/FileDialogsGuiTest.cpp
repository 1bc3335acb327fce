// The toolkit's file dialog, driven through GTK under Xvfb: a job whose name is not UTF-8 (Windows-1252 bytes, as
// files copied from the machines' old PCs are named) is listed under the job filter and comes back by its bytes,
// and the dialog starts in such a job's folder, on the job.

#include "FileBytes.h"
#include "TempFolder.h"
#include "WxFileDialogs.h"
#include "WxTestFixture.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The file chooser dialog on the screen, if one is.
GtkWidget* ShownFileChooser()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr && found == nullptr; item = item->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            found = GTK_WIDGET(item->data);
    g_list_free(windows);
    return found;
}

// A file name the chooser gives, as bytes; empty for none.
std::string Taken(gchar* name)
{
    std::string bytes = name != nullptr ? name : "";
    g_free(name);
    return bytes;
}

// Where the chooser stands: its folder and the file selected in it.
struct ChooserPlace {
    std::string folder;
    std::string selected;  // in an expected place, empty for any: GTK may select a folder's first file itself
    bool Reaches(const ChooserPlace& expected) const
    {
        return folder == expected.folder && (expected.selected.empty() || selected == expected.selected);
    }
};

std::ostream& operator<<(std::ostream& out, const ChooserPlace& place)
{
    return out << "folder \"" << place.folder << "\", selected \"" << place.selected << "\"";
}

ChooserPlace PlaceOf(GtkFileChooser* chooser)
{
    return {Taken(gtk_file_chooser_get_current_folder(chooser)), Taken(gtk_file_chooser_get_filename(chooser))};
}

// The first tree view inside the widget: the chooser's list of the folder's files.
GtkTreeView* FileList(GtkWidget* widget)
{
    if (GTK_IS_TREE_VIEW(widget))
        return GTK_TREE_VIEW(widget);
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkTreeView* found = nullptr;
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
            auto** found = static_cast<GtkTreeView**>(data);
            if (*found == nullptr)
                *found = FileList(child);
        },
        &found);
    return found;
}

// The files the dialog lists now.
int ListedFiles(GtkWidget* dialog)
{
    GtkTreeView* list = FileList(dialog);
    GtkTreeModel* model = list != nullptr ? gtk_tree_view_get_model(list) : nullptr;
    return model != nullptr ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
}

class FileDialogsGuiTest : public platform::WxTestFixture {
protected:
    // Runs the dialog for the request, the file selected in it as a user would once the folder lists just one
    // file (OK); when the dialog never lists it within a generous deadline, left with Cancel.
    std::optional<std::string> ChooseSelecting(const FileDialogRequest& request, const std::string& path)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        bool asked = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            GtkWidget* dialog = ShownFileChooser();
            if (dialog == nullptr)
                return;
            GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
            if (!asked) {
                if (ListedFiles(dialog) == 1)
                    gtk_file_chooser_select_filename(chooser, path.c_str());
                asked = ListedFiles(dialog) == 1;
                if (!asked && Clock::now() > deadline)
                    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
                return;
            }
            gchar* selected = gtk_file_chooser_get_filename(chooser);
            const bool listed = selected != nullptr && path == selected;
            g_free(selected);
            if (listed)
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
            else if (Clock::now() > deadline)
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
        timer.Start(50);
        std::optional<std::string> chosen = WxFileDialogs().Choose(nullptr, request);
        timer.Stop();
        return chosen;
    }

    // Runs the dialog for the request and leaves it with Cancel once it stands at the expected place, or when it
    // has not come there within a generous deadline (the chooser reads its folder in the background); where it
    // stood last.
    ChooserPlace StartingPlace(const FileDialogRequest& request, const ChooserPlace& expected)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        ChooserPlace seen;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            GtkWidget* dialog = ShownFileChooser();
            if (dialog == nullptr)
                return;
            seen = PlaceOf(GTK_FILE_CHOOSER(dialog));
            if (seen.Reaches(expected) || Clock::now() > deadline)
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
        timer.Start(50);
        WxFileDialogs().Choose(nullptr, request);
        timer.Stop();
        return seen;
    }

    // Runs the dialog for the request and leaves it with Cancel once it is shown; whether it was set to ask
    // before it replaces a file, nothing when it never showed within a generous deadline.
    std::optional<bool> AsksBeforeReplacing(const FileDialogRequest& request)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        std::optional<bool> asks;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            GtkWidget* dialog = ShownFileChooser();
            if (dialog == nullptr) {
                if (Clock::now() > deadline)
                    timer.Stop();
                return;
            }
            asks = gtk_file_chooser_get_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog)) != FALSE;
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
        timer.Start(50);
        WxFileDialogs().Choose(nullptr, request);
        timer.Stop();
        return asks;
    }

    TempFolder folder;
};

TEST_F(FileDialogsGuiTest, AJobNamedInWindows1252IsListedAndComesBackByItsBytes)
{
    const std::string job = folder / "Gr\xF6\xDF" "e 3\xB0.nc";
    WriteBytes(job, "M90\r\nG01 X1 Y1\r\nM02\r\n");
    WriteBytes(folder / "notes.txt", "not a job");
    FileDialogRequest request;
    request.title = "Open Job File";
    request.filter = "CNC Jobs (*.nc)|*.nc|All Files (*.*)|*.*||";
    request.initialPath = folder / "*";
    const std::optional<std::string> chosen = ChooseSelecting(request, job);
    ASSERT_TRUE(chosen) << "the job was never listed under the job filter";
    EXPECT_EQ(*chosen, job);
}

TEST_F(FileDialogsGuiTest, TheDialogStartsInTheFolderOfAJobNamedInAnyBytes)
{
    struct Case {
        const char* folder;  // inside the test's folder
        const char* job;
        bool namesTheJob;  // the initial path names the job, not "*"
    };
    const Case cases[] = {
        {"Auftr\xE4ge", "Teil 1.nc", true},
        {"jobs", "Gr\xF6\xDF" "e 3\xB0.nc", true},
        {"Auftr\xE4ge", "Teil 1.nc", false},
        {"K\xFChler \xBD", "Gr\xF6\xDF" "e.nc", true},
    };
    for (const Case& c : cases) {
        const std::string jobFolder = folder / c.folder;
        ASSERT_TRUE(std::filesystem::create_directories(jobFolder) || std::filesystem::is_directory(jobFolder));
        const std::string job = jobFolder + "/" + c.job;
        WriteBytes(job, "M90\r\nM02\r\n");
        FileDialogRequest request;
        request.title = "Open Job File";
        request.filter = "CNC Jobs (*.nc)|*.nc|All Files (*.*)|*.*||";
        request.initialPath = c.namesTheJob ? job : jobFolder + "/*";
        const ChooserPlace expected{jobFolder, c.namesTheJob ? job : std::string()};
        const ChooserPlace seen = StartingPlace(request, expected);
        EXPECT_TRUE(seen.Reaches(expected)) << request.initialPath << ": " << seen;
    }
}

TEST_F(FileDialogsGuiTest, ASaveDialogAsksBeforeItReplacesAFile)
{
    const std::string job = folder / "job.nc";
    WriteBytes(job, "M90\r\nM02\r\n");
    FileDialogRequest request;
    request.title = "Save As";
    request.filter = "All Files (*.*)|*.*";
    request.initialPath = job;
    request.save = true;
    EXPECT_EQ(AsksBeforeReplacing(request), std::optional<bool>(true));
    EXPECT_EQ(ReadBytes(job), "M90\r\nM02\r\n");
}

}  // namespace
