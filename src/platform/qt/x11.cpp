/*
 * Talks to the X server over the toolkit's own xcb connection for questions the toolkit does not
 * answer. The public functions first call Connection and give their "not on X" answer when it
 * yields null. The queries send a request and block until the reply comes, so each is a round trip
 * and too slow for a tight loop.
 */
#include "platform/qt/x11.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace pinewick::qt {

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they must go to free, not
// delete.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* Connection() {
#if QT_CONFIG(xcb)
  if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    return x11->connection();
  }
#endif
  return nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // The 0 asks the server to create an unknown name, so XCB_ATOM_NONE means the request itself
  // failed.
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t Root(xcb_connection_t* connection) {
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace

std::optional<bool> X11CompositorRunning() {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return std::nullopt;
  const xcb_atom_t selection = Atom(connection, "_NET_WM_CM_S0");
  if (selection == XCB_ATOM_NONE) return false;
  Reply<xcb_get_selection_owner_reply_t> reply(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
  return reply && reply->owner != XCB_WINDOW_NONE;
}

std::optional<bool> X11LeftButtonDown() {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return std::nullopt;
  // The root is only the reference for coordinates; the button mask holds wherever the pointer is.
  Reply<xcb_query_pointer_reply_t> reply(
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, Root(connection)), nullptr));
  if (!reply) return std::nullopt;
  return (reply->mask & XCB_BUTTON_MASK_1) != 0;
}

bool X11SkipTaskBar(std::uintptr_t window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return false;
  const xcb_atom_t states[] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                               Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  // Appending keeps states already set on the window. 32 is the bits per item, 2 the number of
  // atoms.
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window),
                      Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
  // No reply is awaited here, so without the flush the request could linger in xcb's buffer.
  xcb_flush(connection);
  return true;
}

}  // namespace pinewick::qt
