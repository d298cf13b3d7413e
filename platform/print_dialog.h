#pragma once

#include <QPrinter>
#include <QWidget>

// The print dialog as a component of a form: it never shows itself on the form, and it
// keeps the printer, copies and collation the user confirmed for the next time it opens.
class TPrintDialog : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Collate READ Collate WRITE setCollate)
    Q_PROPERTY(bool PrintToFile READ PrintToFile WRITE setPrintToFile)

public:
    explicit TPrintDialog(QWidget* parent = nullptr);

    // Opens the dialog modally over the window; true when the user confirmed it.
    bool Execute();

    bool Collate() const { return printer_.collateCopies(); }
    void setCollate(bool on) { printer_.setCollateCopies(on); }
    bool PrintToFile() const { return printer_.outputFormat() == QPrinter::PdfFormat; }
    void setPrintToFile(bool on);
    int Copies() const { return printer_.copyCount(); }
    QString PrinterName() const { return printer_.printerName(); }

private:
    QPrinter printer_;
};
