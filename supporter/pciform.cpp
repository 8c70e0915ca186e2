#include <supporter/pciform.h>

TPCIForm::TPCIForm(QWidget *owner)
    : TForm(owner)
{}

TPCIForm::~TPCIForm() = default;
