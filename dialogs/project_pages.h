#pragma once
// The seven pages of the project settings dialog as row tables: six of the
// fields of a structure, one of what all structures share (the project's
// window icon).

#include "field_rows.h"
#include "project.h"

#include <vector>

namespace NemvoDeveloper {

// What the pages ask of the dialog that shows them: the edited project's
// folder and files, its two forms of a path, and the variables list.
class PageSite {
public:
    virtual ~PageSite() = default;
    // The base of the project's relative paths.
    virtual std::string GetProjectFolder() const = 0;
    // The files of the project's tree, for the choices of file names.
    virtual const Project::ElementList& GetProjectFiles() const = 0;
    // A path as the project keeps it (relative to its folder where it can
    // be), and the file such a path names.
    virtual std::string MakeStoredPath(const std::string& path) const = 0;
    virtual std::string GetAbsolutePath(const std::string& stored) const = 0;
    virtual void ShowVariables() const = 0;
};

template <typename Record>
struct PageTable {
    const char* caption;  // the tab's
    std::vector<FieldRow<Record>> rows;
};

// In the order of the tabs.
std::vector<PageTable<Project::Structure>> StructurePages(const PageSite& site);
PageTable<Project::Properties> CommonPage(const PageSite& site);

// A page of the tab: its controls come from the rows, numbered by the
// dialog's counter when the page is created; commands that no row takes go
// on to the tab and the dialog.
template <typename Record>
class FieldPanel : public RkPanel {
public:
    FieldPanel(const PageTable<Record>& table, ControlIds& ids) : RkPanel(true), rows_(table.rows), ids_(ids) {}

    void Load(Record& record) { rows_.Load(record); }
    void Save(Record& record) const { rows_.Save(record); }

protected:
    bool CreatedInternal() override
    {
        RkPanel::CreatedInternal();
        rows_.Create(*this, ids_);
        return true;
    }

private:
    FieldRows<Record> rows_;
    ControlIds& ids_;
};

}  // namespace NemvoDeveloper
