#include "desktop/fonts.h"

#include <QWidget>

namespace dorv {

// The IPA fonts hold JIS X 0208 and little beyond it; a name may have a
// character they lack (𠮷 of many family names). Noto CJK draws it, in its
// Japanese forms and in the style of the face it stands in for. Without
// these Qt would take whatever CJK face fontconfig lists first: a Gothic
// glyph inside a Mincho name, or a Chinese form.
void InstallFontSubstitutes() {
    const QString sans = QStringLiteral("Noto Sans CJK JP");
    const QString serif = QStringLiteral("Noto Serif CJK JP");
    QFont::insertSubstitutions(kMsMincho, {QStringLiteral("IPAMincho"), serif});
    QFont::insertSubstitutions(kMsGothic, {QStringLiteral("IPAGothic"), sans});
    QFont::insertSubstitutions(kMsPGothic, {QStringLiteral("IPAPGothic"), sans});
    QFont::insertSubstitutions(kMsPMincho, {QStringLiteral("IPAPMincho"), serif});
}

QFont UiFont(const QString &family, int pixelSize, bool bold, bool italic) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void SetUiFont(QWidget *widget, const QString &family, int pixelSize, bool bold, bool italic) {
    widget->setFont(UiFont(family, pixelSize, bold, italic));
}

}  // namespace dorv
