#pragma once

// The table of services between the program and the operating system: one
// header per concern beside this one. Backends (Win32, the test platform)
// implement them and hand out this table; nothing above this line sees a
// backend header.

#include "imaging/text_rasteriser.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/menus.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/single_instance.h"
#include "platform/sound_device.h"
#include "platform/tray_icon.h"
#include "platform/window.h"

namespace pinewick::platform {

// Everything together; a backend owns the services and hands out this table.
struct Platform {
  EventLoop& loop;
  LayeredWindow& window;
  ApplicationWindow& appWindow;
  TrayIcon& tray;
  Menus& menus;
  Registry& registry;
  SoundDevice& sound;
  Shell& shell;
  Files& files;
  Clock& clock;
  Screen& screen;
  LocaleService& locale;
  TextRasteriser& text;
  Dialogs& dialogs;
  SingleInstance& instance;
};

}  // namespace pinewick::platform
