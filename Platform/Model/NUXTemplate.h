#pragma once

#include "NUXModel.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace NUXPrivate {
struct TemplateData;
}

// A model template: a JSON file that declares tables, their fields and template rows, and may
// include other template files (see TEMPLATES.md beside this header). A loaded template makes any
// number of fresh models. Every fault in a template file throws `MRWException` naming the file
// and what is wrong.
class NUXTemplate
{
public:
    NUXTemplate();

    bool isNull() const;
    static NUXTemplate load(const QString& path);
    // A fresh model: the declared tables with their template rows.
    NUXModel createModel() const;
    // Makes ready what writing the files of the template's models shares (the layout of their
    // tables), so that the first file costs no more than the others; a thread may do it while
    // another makes and fills the template's models.
    void prepareModelFiles() const;
    // The files that made the template, the given one first, each once.
    QStringList files() const;
    // The common names the files give their tables (a table's "title", which models ignore):
    // each table's full name with its title, file by file in the order of `files()`, each file's
    // tables in its order.
    QList<QPair<QString, QString>> tableTitles() const;

    // Shorthand for `load(path).createModel()`.
    static NUXModel createModel(const QString& path);

private:
    explicit NUXTemplate(std::shared_ptr<const NUXPrivate::TemplateData> data);
    std::shared_ptr<const NUXPrivate::TemplateData> d;
};
