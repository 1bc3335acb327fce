#include "WxExposedBorders.h"

#include <wx/window.h>

#include <gtk/gtk.h>

#include <vector>

// The entry whose style wx draws these borders with (exported by wx, not in its public headers).
namespace wxGTKPrivate {
GtkWidget* GetEntryWidget();
}

namespace platform {
namespace {

const char* const kTakenOver = "platform-border-taken-over";
const char* const kHandled = "platform-borders-handled";
// What a themed frame may draw beyond the window's rectangle (a shadow), kept below the gap between windows
// placed a few pixels apart.
constexpr int kFrameSpill = 2;

struct Paint {
    cairo_t* cr;
    cairo_rectangle_list_t* clip;  // null: everything
    GtkStyleContext* style;
};

bool Touches(const cairo_rectangle_list_t* clip, const GtkAllocation& frame)
{
    if (!clip)
        return true;
    for (int i = 0; i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        if (r.x < frame.x + frame.width + kFrameSpill && r.x + r.width > frame.x - kFrameSpill &&
            r.y < frame.y + frame.height + kFrameSpill && r.y + r.height > frame.y - kFrameSpill)
            return true;
    }
    return false;
}

// Frames drawn once for each size and kind of surface: the theme draws the same pixels every time, and
// putting them down is a copy where drawing them is a path of rounded corners.
struct DrawnFrames {
    struct Frame {
        int width;
        int height;
        cairo_surface_type_t type;
        cairo_surface_t* surface;
    };
    std::vector<Frame> frames;
    void Clear()
    {
        for (const Frame& frame : frames)
            cairo_surface_destroy(frame.surface);
        frames.clear();
    }
};

DrawnFrames& Frames()
{
    static DrawnFrames* frames = nullptr;
    if (!frames) {
        frames = new DrawnFrames;
        // A change of theme draws them anew.
        g_signal_connect_swapped(gtk_widget_get_style_context(wxGTKPrivate::GetEntryWidget()), "changed",
                                 G_CALLBACK(+[](DrawnFrames* drawn) { drawn->Clear(); }), frames);
    }
    return *frames;
}

cairo_surface_t* DrawnFrame(const Paint& paint, int width, int height)
{
    cairo_surface_t* target = cairo_get_target(paint.cr);
    const cairo_surface_type_t type = cairo_surface_get_type(target);
    DrawnFrames& drawn = Frames();
    for (const auto& frame : drawn.frames)
        if (frame.width == width && frame.height == height && frame.type == type)
            return frame.surface;
    cairo_surface_t* surface = cairo_surface_create_similar(target, CAIRO_CONTENT_COLOR_ALPHA, width, height);
    cairo_t* cr = cairo_create(surface);
    gtk_render_frame(paint.style, cr, 0, 0, width, height);
    cairo_destroy(cr);
    drawn.frames.push_back({width, height, type, surface});
    return surface;
}

void DrawFrame(GtkWidget* child, gpointer data)
{
    auto& paint = *static_cast<Paint*>(data);
    // As wx's own handler: only in the paint of the window the child sits in, and only while it is shown.
    if (!g_object_get_data(G_OBJECT(child), kTakenOver) ||
        !gtk_cairo_should_draw_window(paint.cr, gtk_widget_get_parent_window(child)) || !gtk_widget_get_visible(child))
        return;
    GtkAllocation frame;
    gtk_widget_get_allocation(child, &frame);
    if (frame.width <= 0 || frame.height <= 0 || !Touches(paint.clip, frame))
        return;
    cairo_surface_t* drawn = DrawnFrame(paint, frame.width, frame.height);
    cairo_save(paint.cr);
    cairo_set_source_surface(paint.cr, drawn, frame.x, frame.y);
    cairo_rectangle(paint.cr, frame.x, frame.y, frame.width, frame.height);
    cairo_fill(paint.cr);
    cairo_restore(paint.cr);
}

gboolean DrawBorders(GtkWidget* parent, cairo_t* cr, gpointer)
{
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    Paint paint{cr, clip->status == CAIRO_STATUS_SUCCESS ? clip : nullptr,
                gtk_widget_get_style_context(wxGTKPrivate::GetEntryWidget())};
    gtk_container_forall(GTK_CONTAINER(parent), DrawFrame, &paint);
    cairo_rectangle_list_destroy(clip);
    return FALSE;
}

}  // namespace

void DrawBorderWhereExposed(wxWindow& child)
{
    auto* widget = static_cast<GtkWidget*>(child.GetHandle());
    GtkWidget* parent = widget ? gtk_widget_get_parent(widget) : nullptr;
    if (!parent || !GTK_IS_CONTAINER(parent) || !child.HasFlag(wxBORDER_SUNKEN | wxBORDER_RAISED | wxBORDER_THEME) ||
        child.HasFlag(wxHSCROLL | wxVSCROLL))
        return;
    const guint draw = g_signal_lookup("draw", GTK_TYPE_WIDGET);
    const guint removed = g_signal_handlers_disconnect_matched(
        parent, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA), draw, 0, nullptr, nullptr,
        static_cast<wxWindow*>(&child));
    if (removed == 0)
        return;  // wx draws it some other way: left as it is
    g_object_set_data(G_OBJECT(widget), kTakenOver, GINT_TO_POINTER(1));
    if (!g_object_get_data(G_OBJECT(parent), kHandled)) {
        g_signal_connect_after(parent, "draw", G_CALLBACK(DrawBorders), nullptr);
        g_object_set_data(G_OBJECT(parent), kHandled, GINT_TO_POINTER(1));
    }
}

}  // namespace platform
