/*
 * Builds the event dialog in memory, runs it modally and copies the user's choice back.
 * RunEventDialog registers the date controls, builds the template and passes the event's address
 * to EventDialogProc, which keeps it in the dialog's user slot. FillIn loads the controls from the
 * event at the start; TakeChoice writes them back on OK. Until that succeeds the caller's event
 * stays untouched, so cancelling needs no undo.
 */
#include "platform/win32/event_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace pinewick::win32 {

namespace {

// These are the fixed numbers by which a dialog template names the system's built-in window
// classes. The date pickers have none and are named by string.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;

// The system's dialog face at its usual size; dialog units follow it and the
// display's scale.
constexpr WORD kFontPoints = 8;
constexpr const wchar_t* kFontFace = L"MS Shell Dlg";

// Converts UTF-8 to UTF-16 in two calls: the first only measures, the second fills the buffer.
// Empty text returns early because the system call treats a length of 0 as an error.
std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

// The result is a view into the caller's text, so that text must outlive it. Text of blanks alone
// gives an empty view.
std::wstring_view TrimBlanks(std::wstring_view text) {
  while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
  while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
  return text;
}

// An in-memory DLGTEMPLATEEX: the header, then one item after another, each
// on a DWORD boundary.
class DialogTemplate {
 public:
  // The system reads these fields by position, so neither their order nor their widths may change.
  // The font fields are there because DS_SHELLFONT is among the styles.
  DialogTemplate(DWORD style, const wchar_t* caption, short width, short height) {
    Add(1);       // dlgVer
    Add(0xFFFF);  // signature
    AddDword(0);  // helpID
    AddDword(0);  // exStyle
    AddDword(style);
    // Remembers where the item count sits, since it is not known yet; BeginItem raises it in
    // place.
    countAt_ = words_.size();
    Add(0);
    AddRect(0, 0, width, height);
    Add(0);  // no menu
    Add(0);  // the dialog class
    AddText(caption);
    Add(kFontPoints);
    Add(FW_NORMAL);
    Add(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, charset
    AddText(kFontFace);
  }

  void AddItem(int id, WORD classAtom, const wchar_t* text, DWORD style, short x, short y, short cx, short cy) {
    BeginItem(id, style, x, y, cx, cy);
    // 0xFFFF says that a class number follows; the other overload writes a class name here
    // instead.
    Add(0xFFFF);
    Add(classAtom);
    EndItem(text);
  }

  void AddItem(int id, const wchar_t* className, const wchar_t* text, DWORD style, short x, short y, short cx,
               short cy) {
    BeginItem(id, style, x, y, cx, cy);
    AddText(className);
    EndItem(text);
  }

  // The pointer leads into the vector, so it holds only while this object lives and no further
  // item is added.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Add(WORD word) { words_.push_back(word); }
  // The low word goes first, which is how a DWORD lies in memory on Windows.
  void AddDword(DWORD value) {
    Add(LOWORD(value));
    Add(HIWORD(value));
  }
  void AddRect(short x, short y, short cx, short cy) {
    for (short value : {x, y, cx, cy}) Add(static_cast<WORD>(value));
  }
  void AddText(const wchar_t* text) {
    for (; *text != L'\0'; ++text) Add(static_cast<WORD>(*text));
    Add(0);
  }
  void BeginItem(int id, DWORD style, short x, short y, short cx, short cy) {
    // Pads to an even number of words, which is a DWORD boundary. The "Every &year" item, for
    // example, takes 12 words of fixed fields, 2 for the class, 12 for the text with its
    // terminator and 1 for the creation data: 27, so the item after it needs one word of padding.
    if (words_.size() % 2 != 0) Add(0);
    AddDword(0);  // helpID
    AddDword(0);  // exStyle
    AddDword(style | WS_CHILD | WS_VISIBLE);
    AddRect(x, y, cx, cy);
    AddDword(static_cast<DWORD>(id));
    ++words_[countAt_];
  }
  void EndItem(const wchar_t* text) {
    AddText(text);
    Add(0);  // no creation data
  }

  std::vector<WORD> words_;
  std::size_t countAt_ = 0;
};

// Tab order follows the order of the AddItem calls. Cancel alone among the tab stops lacks
// WS_GROUP, which puts it in one group with OK, so the arrow keys move between the two.
DialogTemplate BuildTemplate() {
  constexpr DWORD kDialogStyle =
      DS_SHELLFONT | DS_MODALFRAME | DS_CENTER | DS_SETFOREGROUND | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  constexpr DWORD kLabel = SS_LEFT;
  DialogTemplate dialog(kDialogStyle, L"My Event", 200, 110);
  // Each label comes just before its control, so its mnemonic reaches it.
  dialog.AddItem(-1, kStaticAtom, L"&Name:", kLabel, 7, 9, 40, 8);
  dialog.AddItem(kEventNameEdit, kEditAtom, L"", WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 50, 7, 143, 14);
  dialog.AddItem(-1, kStaticAtom, L"&Date:", kLabel, 7, 27, 40, 8);
  dialog.AddItem(kEventDatePicker, DATETIMEPICK_CLASSW, L"", WS_TABSTOP | WS_GROUP | DTS_LONGDATEFORMAT, 50, 25, 143,
                 14);
  dialog.AddItem(-1, kStaticAtom, L"&Time:", kLabel, 7, 45, 40, 8);
  dialog.AddItem(kEventTimePicker, DATETIMEPICK_CLASSW, L"", WS_TABSTOP | WS_GROUP | DTS_TIMEFORMAT, 50, 43, 70, 14);
  dialog.AddItem(kEventEveryYearBox, kButtonAtom, L"Every &year", WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 50, 61,
                 143, 10);
  // Starts out blank; TakeChoice fills it when the name is missing, and the next edit of the name
  // clears it.
  dialog.AddItem(kEventProblemText, kStaticAtom, L"", SS_LEFT | SS_NOPREFIX, 7, 76, 186, 8);
  dialog.AddItem(IDOK, kButtonAtom, L"OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 89, 89, 50, 14);
  dialog.AddItem(IDCANCEL, kButtonAtom, L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, 143, 89, 50, 14);
  return dialog;
}

// The date picker's window class must be registered before a dialog using it is created, or the
// creation fails. The static makes this happen once per process.
void InitDateControls() {
  static const bool done = [] {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_DATE_CLASSES;
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)done;
}

// The user's own short time format (hours and minutes); 24-hour where the
// system has none.
std::wstring ShortTimeFormat() {
  wchar_t format[80] = {};
  // The returned length counts the terminator, so 1 means an empty format and 0 a failure; both
  // fall through to the default.
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTTIME, format, static_cast<int>(std::size(format))) > 1) {
    return format;
  }
  return L"HH:mm";
}

void FillIn(HWND dialog, const platform::EventDetails& event) {
  const std::wstring name = Widen(event.name);
  // The edit counts UTF-16 units: one a character in every script of the basic plane. A longer name
  // than the limit came from elsewhere; it is shown whole rather than cut.
  const std::size_t limit = std::max<std::size_t>(platform::kEventNameMaxLength, name.size());
  SendDlgItemMessageW(dialog, kEventNameEdit, EM_LIMITTEXT, limit, 0);
  SetDlgItemTextW(dialog, kEventNameEdit, name.c_str());

  SYSTEMTIME date{};
  GetLocalTime(&date);
  // Year 0 stands for an event without a date, which opens on today.
  if (event.year != 0) {
    SYSTEMTIME given{};
    given.wYear = static_cast<WORD>(event.year);
    given.wMonth = static_cast<WORD>(event.month);
    given.wDay = static_cast<WORD>(event.day);
    FILETIME check;
    // A date the calendar does not have opens on today instead.
    if (SystemTimeToFileTime(&given, &check)) date = given;
  }
  // Clearing the time makes midnight the default for the time picker below, which starts from a
  // copy of this date.
  date.wHour = date.wMinute = date.wSecond = date.wMilliseconds = 0;
  SendDlgItemMessageW(dialog, kEventDatePicker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));

  const HWND timePicker = GetDlgItem(dialog, kEventTimePicker);
  const std::wstring format = ShortTimeFormat();
  SendMessageW(timePicker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format.c_str()));
  SYSTEMTIME time = date;
  // An hour or minute out of range leaves the time at 00:00: 18:30 is taken over, while 24:00 or
  // -1:00 opens at midnight.
  if (event.hour >= 0 && event.hour < 24 && event.minute >= 0 && event.minute < 60) {
    time.wHour = static_cast<WORD>(event.hour);
    time.wMinute = static_cast<WORD>(event.minute);
  }
  SendMessageW(timePicker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));

  CheckDlgButton(dialog, kEventEveryYearBox, event.everyYear ? BST_CHECKED : BST_UNCHECKED);
}

std::wstring TextOf(HWND control) {
  // Room for the terminator is added first, then the text shrinks to what was really copied:
  // "Trip" gets 5 units and ends with 4.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Reads the dialog into `event`; a blank name changes nothing and is pointed at instead.
bool TakeChoice(HWND dialog, platform::EventDetails& event) {
  const HWND nameEdit = GetDlgItem(dialog, kEventNameEdit);
  const std::wstring typed = TextOf(nameEdit);
  const std::wstring_view name = TrimBlanks(typed);
  if (name.empty()) {
    SetDlgItemTextW(dialog, kEventProblemText, L"The event needs a name.");
    // Moves the focus through the dialog manager rather than with SetFocus, so that the default
    // button's state stays right.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(nameEdit), TRUE);
    return false;
  }
  SYSTEMTIME date{};
  SYSTEMTIME time{};
  // Each picker returns a full date and time, but only the day of the first and the hour and
  // minute of the second are used. Neither has the "no date" check box, so there is a value to
  // read.
  SendDlgItemMessageW(dialog, kEventDatePicker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
  SendDlgItemMessageW(dialog, kEventTimePicker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
  event.name = Narrow(name);
  event.year = date.wYear;
  event.month = date.wMonth;
  event.day = date.wDay;
  event.hour = time.wHour;
  event.minute = time.wMinute;
  event.everyYear = IsDlgButtonChecked(dialog, kEventEveryYearBox) == BST_CHECKED;
  return true;
}

INT_PTR CALLBACK EventDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* event = reinterpret_cast<platform::EventDetails*>(lParam);
      // The event's address comes only with this message, so it is stored for the later OK. It
      // stays valid because RunEventDialog does not return before the dialog ends.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      FillIn(dialog, *event);
      // With no owner to stay above, an "always on top" widget could cover it.
      if (GetWindow(dialog, GW_OWNER) == nullptr) {
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return TRUE;  // the focus goes to the name
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          auto* event = reinterpret_cast<platform::EventDetails*>(GetWindowLongPtrW(dialog, DWLP_USER));
          // A refused name leaves the dialog open for another try.
          if (TakeChoice(dialog, *event)) EndDialog(dialog, IDOK);
          return TRUE;
        }
        // Esc and the title bar's close box arrive here too, since the dialog manager turns both
        // into IDCANCEL.
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kEventNameEdit:
          if (HIWORD(wParam) == EN_CHANGE) SetDlgItemTextW(dialog, kEventProblemText, L"");
          return TRUE;
      }
      break;
  }
  // FALSE leaves the message to the dialog manager's default handling.
  return FALSE;
}

}  // namespace

bool RunEventDialog(HWND owner, platform::EventDetails& event) {
  InitDateControls();
  const DialogTemplate dialog = BuildTemplate();
  // Blocks in a message loop of its own until EndDialog. A failed creation gives 0 or -1, neither
  // of which equals IDOK.
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, EventDialogProc,
                                                 reinterpret_cast<LPARAM>(&event));
  return result == IDOK;
}

}  // namespace pinewick::win32
