#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>

class QTextDocument;

// A reader for the small part of RTF that the program's own documents use: font and
// colour tables, text colour, size, bold, paragraphs, code page 1252 and Unicode
// escapes. Everything else is skipped. Any input, however broken, gives a best-effort
// result in time and memory proportional to its length.
namespace rtf {

// A stretch of text in one format. An invalid colour means the automatic text colour.
struct Run
{
    QString text;
    QColor color;
    bool bold = false;
    int halfPoints = 24;
    QString font;
};

struct Paragraph
{
    QVector<Run> runs;
    // The format in force where the paragraph ends (its text is empty); it gives an
    // empty paragraph its height.
    Run mark;
};

// Paragraphs in document order. Each \par ends one; text after the last \par forms a
// final paragraph. Adjacent text in the same format is one run.
QVector<Paragraph> parse(const QByteArray &rtf);

// The family to draw a font of the document in, given the face it names.
using FamilyOf = QString (*)(const QString &face);

// Replaces the document's contents with the parsed text and its formats. Faces are drawn
// in familyOf(face), or as named when familyOf is null.
void load(QTextDocument *doc, const QByteArray &rtf, FamilyOf familyOf = nullptr);

} // namespace rtf
