// A button, tab, check box, radio button, group box or menu reads "&" as the mark of a keyboard
// shortcut: "Histoire & Géographie" would show as "Histoire _Géographie" and take Alt+Space. A
// text from the server or the user reaches such a control through here, and shows as written.
#pragma once

#include <QString>

namespace Mnemonics {

// `text` with every "&" doubled, so that the control shows each one and takes no shortcut.
QString escaped(const QString& text);

// What such a control shows of `text`: "&&" as "&", a single "&" dropped (it marks the letter
// after it).
QString shown(const QString& text);

}  // namespace Mnemonics
