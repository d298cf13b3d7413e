#pragma once

#include <QPrinter>
#include <QWidget>
#include <memory>

// The print dialog as a component of a form: it never shows itself on the form, and it
// keeps the printer, copies and collation the user confirmed for the next time it opens.
// The printer behind it is set up on first use: asking the print system for its printers
// would otherwise slow every start.
class TPrintDialog : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Collate READ Collate WRITE setCollate)
    Q_PROPERTY(bool PrintToFile READ PrintToFile WRITE setPrintToFile)

public:
    explicit TPrintDialog(QWidget* parent = nullptr);
    ~TPrintDialog() override;

    // Opens the dialog modally over the window; true when the user confirmed it.
    bool Execute();

    bool Collate() const { return printer_ ? printer_->collateCopies() : collate_; }
    void setCollate(bool on);
    bool PrintToFile() const;
    void setPrintToFile(bool on);
    int Copies() const { return printer_ ? printer_->copyCount() : 1; }

private:
    QPrinter& printer();

    std::unique_ptr<QPrinter> printer_;
    bool collate_ = false;
    bool printToFile_ = false;
};
