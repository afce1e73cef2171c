#pragma once
// The elements of a menu tree that RkSubMenuCommandMaker turns into a popup
// menu: sub-menus with a label and children, separators, and items that
// know their own label and learn where they were placed.

#include <memory>
#include <string>
#include <utility>
#include <vector>

class RkMenuItem;

struct RkSubMenuCommandMakerElements {
    class Element {
    public:
        virtual ~Element() = default;
    };

    class SubMenu : public Element {
    public:
        explicit SubMenu(std::string label, std::vector<std::shared_ptr<Element>> children = {})
            : label_(std::move(label)), children_(std::move(children))
        {
        }
        const std::string& GetLabel() const { return label_; }
        const std::vector<std::shared_ptr<Element>>& GetChildren() const { return children_; }
        void AddChild(std::shared_ptr<Element> child) { children_.push_back(std::move(child)); }

    private:
        std::string label_;
        std::vector<std::shared_ptr<Element>> children_;
    };

    class Separator : public Element {
    };

    class Item : public Element {
    public:
        virtual std::string GetName() const = 0;
        // The menu and position where the item was placed.
        virtual void OnInserted(const RkMenuItem& item) = 0;
    };
};
