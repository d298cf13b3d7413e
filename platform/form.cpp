/*
 * Hands the form's font height to the free functions; the :: is needed because the members hide
 * them.
 */
#include "form.h"

#include "font_height.h"

int TForm::fontHeight() const {
    return ::fontHeight(this);
}
void TForm::setFontHeight(int height) {
    ::setFontHeight(this, height);
}
