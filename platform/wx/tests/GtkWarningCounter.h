/*
 * Registers one GLib log handler per domain in kDomains for warnings and criticals, each appending
 * the message text to `messages`, and removes them on destruction.
 */
#pragma once
// Counts the warnings and criticals GLib and GTK log while it lives: a normal run shows none.

#include <glib.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class GtkWarningCounter {
public:
    GtkWarningCounter()
    {
        for (const char* domain : kDomains)
            m_handlers.push_back(g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                                                   &GtkWarningCounter::Count, this));
    }
    ~GtkWarningCounter()
    {
        // m_handlers was filled in kDomains order, so index i pairs each handler id with its
        // domain.
        for (std::size_t i = 0; i < m_handlers.size(); ++i)
            g_log_remove_handler(kDomains[i], m_handlers[i]);
    }
    // Each handler holds this object's address as its user data, so it must not be copied.
    GtkWarningCounter(const GtkWarningCounter&) = delete;
    GtkWarningCounter& operator=(const GtkWarningCounter&) = delete;

    std::vector<std::string> messages;

private:
    static constexpr const char* kDomains[] = {"GLib", "GLib-GObject", "Gtk", "Gdk"};
    static void Count(const gchar*, GLogLevelFlags, const gchar* message, gpointer self)
    {
        // The domain and level are dropped; only the text is kept.
        static_cast<GtkWarningCounter*>(self)->messages.emplace_back(message);
    }
    std::vector<guint> m_handlers;
};

}  // namespace platform
