// The roster editor's name box. Names are typed in Japanese, through the
// desktop's input method, so the box takes one and asks for it each time it
// is entered, by the mouse or by the keyboard. Qt gives a program no way to
// switch kana-kanji conversion on: where conversion starts is the input
// method's setting (README). What the request does reach is an on-screen
// input panel, where the platform has one.
#pragma once

class QLineEdit;
class QWidget;

namespace dorv {

QLineEdit *NewNameBox(QWidget *parent);

}  // namespace dorv
