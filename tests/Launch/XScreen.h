/*
 * Starts an Xvfb server on a display number it picks itself and reads that number back, so tests
 * get their own screen without choosing a free display. The constructor must finish reading the
 * number before running() turns true, and the destructor ends the server. closeWindowsOf opens a
 * fresh connection on each call and interns the two atoms. It gets the matching windows from
 * shownWindowsOf, sends each one a close request, then flushes and disconnects. So the object
 * keeps no X state between calls.
 */
#pragma once

// A virtual X screen of the test's own (Xvfb, on the first display number free), and the close a window
// manager's close button asks of a program's windows.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace dormio::testing {

class XScreen {
public:
    XScreen() {
        // With -displayfd 1, Xvfb writes the display number it chose to descriptor 1, its standard
        // output, which QProcess reads; the screen is 1280x800 at depth 24 and no TCP port is
        // opened.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        // If Xvfb does not start within 5 s, display_ stays empty and running() reports false.
        if (!server_.waitForStarted(5000)) return;
        // Waits in spans of up to 10 s until a whole line is buffered, and stops early when a wait
        // times out or the process ends first.
        while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
        }
        const QByteArray number = server_.readLine().trimmed();
        // For example a line "5\n" trims to "5" and gives ":5"; a failed read leaves display_
        // empty.
        if (!number.isEmpty()) display_ = QStringLiteral(":") + QString::fromLatin1(number);
    }

    ~XScreen() {
        // Asks the server to end and waits up to 5 s; nothing stronger follows if it does not.
        server_.terminate();
        server_.waitForFinished(5000);
    }

    // Each object owns one server process, which only its own destructor ends.
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    // True once a display number was read; it does not check that the server is still running.
    bool running() const { return !display_.isEmpty(); }
    const QString& display() const { return display_; }

    // Asks every window on screen whose class names `program` to close, as a window manager's close button
    // does (WM_DELETE_WINDOW); the number asked.
    int closeWindowsOf(const std::string& program) const {
        xcb_connection_t* connection = xcb_connect(display_.toLatin1().constData(), nullptr);
        int asked = 0;
        // On a failed connection no window is asked and 0 is returned; xcb_disconnect still runs,
        // since xcb_connect returns a connection object even on error.
        if (xcb_connection_has_error(connection) == 0) {
            // Only the first screen's root window is searched.
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
            const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
            const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
            for (const xcb_window_t window : shownWindowsOf(connection, root, program)) {
                // Zero-initialised so the unused data words and the sequence field are zero; the
                // layout is the ICCCM one: type WM_PROTOCOLS, first word the protocol, second a
                // timestamp.
                xcb_client_message_event_t message{};
                message.response_type = XCB_CLIENT_MESSAGE;
                message.format = 32;
                message.window = window;
                message.type = protocols;
                message.data.data32[0] = deleteWindow;
                message.data.data32[1] = XCB_CURRENT_TIME;
                // No propagation and an empty event mask deliver the event to the client that
                // created the window.
                xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&message));
                // Counts requests sent, not windows that actually closed.
                ++asked;
            }
            // Sends the queued events before the connection is dropped.
            xcb_flush(connection);
        }
        xcb_disconnect(connection);
        return asked;
    }

private:
    // only_if_exists is 0, so the atom is created if absent; a missing reply yields XCB_ATOM_NONE.
    static xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    // The top-level windows mapped on screen whose WM_CLASS instance is `program`.
    static std::vector<xcb_window_t> shownWindowsOf(xcb_connection_t* connection, xcb_window_t root,
                                                    const std::string& program) {
        std::vector<xcb_window_t> found;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        // A failed tree query gives an empty list.
        if (!tree) return found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            // Unmapped windows, and windows whose attributes could not be read, are skipped.
            const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            // Reads at most 256 32-bit units, 1024 bytes, of a STRING-typed WM_CLASS.
            xcb_get_property_reply_t* wmClass = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                nullptr);
            // WM_CLASS holds the instance name, a zero, the class name and a zero.
            const bool named =
                wmClass && std::string(static_cast<const char*>(xcb_get_property_value(wmClass)),
                                       std::size_t(xcb_get_property_value_length(wmClass)))
                               .starts_with(program + '\0');
            std::free(wmClass);
            // Both requests are made for every child, one round trip each, in order.
            if (shown && named) found.push_back(children[i]);
        }
        std::free(tree);
        return found;
    }

    // The Xvfb process, alive for the object's lifetime.
    QProcess server_;
    // ":N" once the number is read, otherwise empty.
    QString display_;
};

} // namespace dormio::testing
