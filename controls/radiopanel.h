#pragma once

#include <QWidget>

// Placeholder until the option panel lands.
class TRadioPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TRadioPanel(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }
};
