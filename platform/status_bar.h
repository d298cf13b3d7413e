#pragma once

#include <QStatusBar>

// A status bar that keeps to the bottom edge of its parent across its whole width, with a
// size grip. Nothing is written to it.
class TStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit TStatusBar(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
