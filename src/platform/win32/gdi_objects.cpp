#include "platform/win32/gdi_objects.h"

#include "platform/win32/handles.h"

namespace pinewick::win32 {

namespace {
// One UI thread: a plain counter is enough.
long g_liveGdiObjects = 0;
}  // namespace

void NoteGdiObjectCreated() { ++g_liveGdiObjects; }
void NoteGdiObjectDeleted() { --g_liveGdiObjects; }
long LiveGdiObjects() { return g_liveGdiObjects; }

}  // namespace pinewick::win32
