#pragma once
// Message boxes as the core code asks for them: MessageBox with the Windows style and result values,
// so that the texts, buttons and icons of each call read as they always did. The GUI shows them in a
// dialog; tests answer them from a script.

#include <string>

namespace platform {

// Buttons (one of these)...
constexpr unsigned MB_OK = 0x00000000u;
constexpr unsigned MB_OKCANCEL = 0x00000001u;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x00000002u;
constexpr unsigned MB_YESNOCANCEL = 0x00000003u;
constexpr unsigned MB_YESNO = 0x00000004u;
constexpr unsigned MB_TYPEMASK = 0x0000000Fu;

// ...combined with one icon.
constexpr unsigned MB_ICONSTOP = 0x00000010u;
constexpr unsigned MB_ICONERROR = MB_ICONSTOP;
constexpr unsigned MB_ICONQUESTION = 0x00000020u;
constexpr unsigned MB_ICONWARNING = 0x00000030u;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x00000040u;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_ICONMASK = 0x000000F0u;

// The second button is the default one (Cancel of OK and Cancel, No of Yes and No).
constexpr unsigned MB_DEFBUTTON2 = 0x00000100u;

// The button the user chose.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class IPrompt {
public:
    virtual ~IPrompt() = default;

    // Shows text under caption with the buttons and icon of style; returns the button chosen.
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
};

}  // namespace platform
