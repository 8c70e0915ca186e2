#pragma once

#include <QMouseEvent>

// A click on a light control: the left button pressed over it and released over it
// again.
class TMouseClick
{
public:
    void press(QMouseEvent *e)
    {
        if (e->button() == Qt::LeftButton)
            m_pressed = true;
        e->accept();
    }

    // True when this release completes a click inside area.
    bool release(QMouseEvent *e, const QRect &area)
    {
        e->accept();
        if (e->button() != Qt::LeftButton || !m_pressed)
            return false;
        m_pressed = false;
        return area.contains(e->position().toPoint());
    }

private:
    bool m_pressed = false;
};
