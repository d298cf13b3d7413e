#include "print_dialog.h"

#include <QPrintDialog>

TPrintDialog::TPrintDialog(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setVisible(false);
}

TPrintDialog::~TPrintDialog() = default;

void TPrintDialog::setCollate(bool on) {
    collate_ = on;
    if (printer_)
        printer_->setCollateCopies(on);
}

bool TPrintDialog::PrintToFile() const {
    return printer_ ? printer_->outputFormat() == QPrinter::PdfFormat : printToFile_;
}

void TPrintDialog::setPrintToFile(bool on) {
    printToFile_ = on;
    if (printer_)
        printer_->setOutputFormat(on ? QPrinter::PdfFormat : QPrinter::NativeFormat);
}

QPrinter& TPrintDialog::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>();
        setCollate(collate_);
        setPrintToFile(printToFile_);
    }
    return *printer_;
}

bool TPrintDialog::Execute() {
    QPrintDialog dialog(&printer(), window());
    // Collation and the file target may be chosen; page ranges and the selection may not.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}
