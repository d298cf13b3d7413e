#pragma once

#include <QWidget>

// A top-level window built from a layout file. The layout gives its place (the "pos"
// property) and its font height; its controls sit at fixed places inside it.
class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)

public:
    explicit TForm(QWidget* parent = nullptr) : QWidget(parent) {}

    int fontHeight() const;
    void setFontHeight(int height);
};
