#pragma once
// The form in which a grown-up adds a child or changes one. Pushed as a page; it pops with the
// saved profile, or with none when left without saving (or after deleting the child).

#include "engine/async/scope.h"
#include "src/app_scope.h"
#include "src/data/models.h"
#include "src/parent/child_form.h"

#include <optional>
#include <vector>

namespace Gtk {
class Button;
class ComboBoxText;
class Entry;
class Label;
} // namespace Gtk

namespace qv {

class AppPage;
class AvatarTile;

class ChildEditor : public Screen {
public:
    explicit ChildEditor(std::optional<ChildProfile> profile = std::nullopt);
    ~ChildEditor() override;
    // Shows the working state: the chosen ring, the photo and its buttons, the test date and
    // the nickname's complaint.
    void rebuild() override;

    const ChildForm& form() const { return form_; }

private:
    Gtk::Widget& _nicknameField();
    Gtk::Widget& _avatarRow();
    Gtk::Widget& _photoButtons();
    Gtk::Widget& _choices();
    Gtk::Widget& _testDateRow();
    void _moveAmongAvatars(AvatarTile& from, guint key);
    void _chooseAvatar(const std::string& key);

    Task<void> _pickPhoto(bool camera);
    Task<void> _pickTestDate();
    Task<void> _save();
    Task<void> _delete();

    std::optional<ChildProfile> profile_;
    ChildForm form_;
    AppPage* page_ = nullptr;
    Gtk::Entry* nickname_ = nullptr;
    Gtk::Label* counter_ = nullptr;
    Gtk::Label* error_ = nullptr;
    AvatarTile* photoTile_ = nullptr;
    std::vector<AvatarTile*> avatarTiles_;
    Gtk::Widget* removePhoto_ = nullptr;
    Gtk::ComboBoxText* grade_ = nullptr;
    Gtk::ComboBoxText* test_ = nullptr;
    Gtk::Label* testDate_ = nullptr;
    Gtk::Button* clearDate_ = nullptr;
    Gtk::Button* save_ = nullptr;
    bool saving_ = false;
    TaskScope scope_; // last
};

} // namespace qv
