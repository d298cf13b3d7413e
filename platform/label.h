#pragma once

#include <QLabel>

// A caption that takes no focus; it may carry a font height of its own. Where the face
// standing in for the designed font is wider or taller than the designed size, the label
// grows right and down to show its text whole: it keeps its place and never shrinks.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)

public:
    explicit TLabel(QWidget* parent = nullptr) : QLabel(parent) {}

    int fontHeight() const;
    void setFontHeight(int height);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void growToText();
};
