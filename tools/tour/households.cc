/*
 * Builds throwaway application states for the tour's scenes, each in its own support folder under
 * one temporary directory that is deleted when the object is destroyed. `_start` opens a state
 * with a new folder and a replaced voice factory. `fresh`, `family` and `chosen` build on it in
 * layers: a bare state, then two saved sample children, then the first child chosen with a run of
 * stored answers. `wait(Task<void>)` blocks on a task, and `sampleChild` fills profiles with a
 * fixed creation time so pictures do not change between runs.
 */
#include "src/audio/device_read_aloud.h"
#include "src/start.h"
#include "tools/tour/tour.h"

#include "engine/async/scope.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace qv::tour {

namespace {} // namespace

Households::Households(std::string exeDir) : exeDir_(std::move(exeDir)) {
    // g_dir_make_tmp replaces the X's to make a unique new directory and returns a newly allocated
    // path, which is copied into scratch_ and then freed.
    gchar* dir = g_dir_make_tmp("qv-tour-XXXXXX", nullptr);
    scratch_ = dir;
    g_free(dir);
}

Households::~Households() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(scratch_, ignored);
}

std::shared_ptr<AppState> Households::_start(const std::string& name) {
    StartPaths paths;
    paths.exeDir = exeDir_;
    // The monotonic time in the name gives every call its own folder, so two scenes built from the
    // same kind of household never share stored data.
    paths.supportDir = scratch_ + "/" + name + "-" + std::to_string(g_get_monotonic_time());
    auto state = wait(qv::_start(paths));
    state->_makeVoice = [](std::string language, double rate) {
        return std::make_shared<DeviceReadAloud>(language, rate, std::make_unique<StillEngine>());
    };
    // Called after the factory is replaced, so it sees the replacement.
    state->_setVoice();
    return state;
}

std::shared_ptr<AppState> Households::fresh() {
    return _start("fresh");
}

std::shared_ptr<AppState> Households::family() {
    auto state = _start("family");
    state->markIntroSeen();
    wait(state->saveChild(
        sampleChild("5b0a0d52-8f5e-4d8b-9a43-6f1f2a0c7e11", "Maya", "fox", "2", "cogat")));
    wait(state->saveChild(
        sampleChild("c1d2e3f4-1a2b-4c3d-8e9f-0a1b2c3d4e5f", "Leo", "owl", "5", "olsat")));
    return state;
}

std::shared_ptr<AppState> Households::chosen() {
    auto state = family();
    wait(state->choose(state->children()[0]));
    if (!state->pack())
        throw std::runtime_error("the tour needs the shipped pack of Maya's test and grade");
    // A week of answers in the first two sections, three in four right.
    std::vector<Attempt> answers;
    const auto now =
        std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
    // n counts answers across sections. Each section gives at most 30 (inSection stops at 30) and
    // the outer loop stops at 60, so with full sections n 0–29 fall in the first section and 30–59
    // in the second. `n % 4 != 0` makes n = 0, 4, 8, … wrong, three in four right. answeredAt
    // steps back 5 hours per answer, from now for n = 0 to 295 hours back for n = 59.
    int n = 0;
    for (const PackSection& section : state->pack()->sections) {
        if (n >= 60)
            break;
        int inSection = 0;
        for (const Item& item : state->pack()->itemsOf(section)) {
            if (inSection++ == 30)
                break;
            Attempt a;
            a.id = newId();
            a.childId = state->child()->id;
            a.pack = state->pack()->slug;
            a.itemId = item.id;
            a.section = section.key;
            a.correct = n % 4 != 0;
            a.chosen = a.correct ? item.answer : "x";
            a.ms = 9000;
            a.answeredAt = now - std::chrono::hours(5 * n);
            answers.push_back(a);
            ++n;
        }
    }
    wait(state->store().addAttempts(answers));
    // Re-chooses the child once the attempts are stored, so anything choose reads from the store
    // includes them.
    wait(state->choose(state->child()));
    return state;
}

void wait(Task<void> task) {
    // Wraps the void task in a coroutine returning Task<int>, so the Task<int> overload of wait
    // can drive it.
    wait([](Task<void> t) -> Task<int> {
        co_await t;
        co_return 0;
    }(std::move(task)));
}

ChildProfile sampleChild(std::string id, std::string nickname, std::string avatar,
                         std::string grade, std::string test) {
    ChildProfile p;
    p.id = std::move(id);
    p.nickname = std::move(nickname);
    p.avatar = std::move(avatar);
    p.grade = std::move(grade);
    p.test = std::move(test);
    p.createdAt = parseIso("2026-09-01T16:00:00Z");
    return p;
}

} // namespace qv::tour
