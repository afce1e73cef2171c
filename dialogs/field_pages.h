#pragma once
// The pages of the settings sheet that edit plain fields: a compiler's tools
// and environment values, the editor, the view option, the extension script.

#include "field_rows.h"
#include "settings.h"
#include "settings_page.h"

namespace NemvoDeveloper {

// A page whose controls come from the rows, filled from the record when it
// is first shown and stored back into it.
template <typename Record>
class FieldsPage : public SettingsPage {
public:
    FieldsPage(std::string title, Record& record, const std::vector<FieldRow<Record>>& rows)
        : SettingsPage(std::move(title)), record_(record), rows_(rows)
    {
    }

    bool Created() override
    {
        rows_.Create(*this);
        rows_.Load(record_);
        return true;
    }

    void Store() override { rows_.Save(record_); }

private:
    Record& record_;
    FieldRows<Record> rows_;
};

class CompilerPage : public FieldsPage<Settings::Compiler> {
public:
    CompilerPage(std::string title, Settings::Compiler& compiler);
};

class CombinationPage : public FieldsPage<Settings> {
public:
    explicit CombinationPage(Settings& settings);
};

class ViewPage : public FieldsPage<Settings> {
public:
    explicit ViewPage(Settings& settings);
};

class OtherPage : public FieldsPage<Settings> {
public:
    explicit OtherPage(Settings& settings);
};

}  // namespace NemvoDeveloper
