/*
 * Drives TDGResourceRegistry with fake owners that record each callback in a journal shared by one
 * test. The tests check that IDs rise and are never reused, that list order is registration order,
 * and that each of the four walks calls only the callbacks a registrant supplied. Through
 * TDGLogTest the fixture matches the numbered log lines byte for byte in code page 932 and counts
 * halts. The last test has callbacks delete or create registrants in the middle of a walk and
 * checks who is still called and what gets reported.
 */
#include "dg_resource_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dg_log_fixture.h"
#include "text_conversion.h"

namespace {

using TLines = std::vector<std::string>;

// The log's texts are code page 932; the expectations are written as they read.
std::string Sjis(const std::string& Utf8) {
    return Cp932FromUtf8(Utf8);
}

// A registrant like the system's: registers on creation, unregisters on destruction, and
// notes each callback in a journal shared by all registrants of a test.
class TFakeResource : public IDGResourceOwner {
  public:
    // cbRebuildAndAfterResetOnly registers null for release and before-reset, so the release and
    // before-reset walks must skip that registrant.
    enum TCallbacks : std::uint8_t { cbAll, cbRebuildAndAfterResetOnly };

    TFakeResource(TDGResourceRegistry& Registry, std::vector<std::string>& Journal,
                  std::string ClassName, std::string Name, TCallbacks Callbacks = cbAll)
        : Registry_(Registry),
          Journal_(Journal),
          ClassName_(std::move(ClassName)),
          Name_(std::move(Name)) {
        const bool all = Callbacks == cbAll;
        // The returned ID is kept so that the destructor unregisters exactly this entry.
        ID_ = Registry_.RegisterResource(
            *this, Name_, all ? BindResourceProc(this, &TFakeResource::Release) : nullptr,
            BindResourceProc(this, &TFakeResource::Rebuild),
            all ? BindResourceProc(this, &TFakeResource::BeforeReset) : nullptr,
            BindResourceProc(this, &TFakeResource::AfterReset));
    }
    // The note is written before unregistering, so the journal records destruction even when
    // unregistering has been switched off.
    ~TFakeResource() override {
        Note("Destroyed");
        if (UnregistersOnDestruction) {
            Registry_.UnregisterResource(ID_);
        }
    }

    std::string ClassName() const override { return ClassName_; }
    // Lets the registry free an owner it still lists; the destructor then normally removes the
    // entry itself.
    void DestroyOwner() override { delete this; }

    std::int32_t ID() const { return ID_; }

    // Cleared by tests that unregister by hand first, or that check how the registry copes with an
    // owner that leaves its entry behind.
    bool UnregistersOnDestruction = true;
    // Runs inside OnRebuild after the note: where a test makes a callback misbehave.
    std::function<void()> DuringRebuild;

  private:
    void Note(const char* What) { Journal_.push_back(Name_ + "." + What); }
    void Release() { Note("Release"); }
    // The note comes first, so a DuringRebuild that deletes this object still leaves the Rebuild
    // line in the journal.
    void Rebuild() {
        Note("Rebuild");
        if (DuringRebuild) {
            DuringRebuild();
        }
    }
    void BeforeReset() { Note("BeforeReset"); }
    void AfterReset() { Note("AfterReset"); }

    TDGResourceRegistry& Registry_;
    std::vector<std::string>& Journal_;
    std::string ClassName_;
    std::string Name_;
    // Stays -1 until RegisterResource returns.
    std::int32_t ID_ = -1;
};

class TDGResourceRegistryTest : public TDGLogTest {
  protected:
    // Owned by the test unless handed to the registry's destruction of forgotten owners.
    TFakeResource* Make(const std::string& Name,
                        TFakeResource::TCallbacks Callbacks = TFakeResource::cbAll) {
        // Every owner reports the class name TDGTexture, which appears in the registration and
        // unregistration lines.
        return new TFakeResource(Registry_, Journal_, "TDGTexture", Name, Callbacks);
    }

    // The IDs in list order, read by index through Count and Resource.
    std::vector<std::int32_t> IDs() const {
        std::vector<std::int32_t> result;
        for (std::size_t index = 0; index < Registry_.Count(); ++index) {
            result.push_back(Registry_.Resource(index).ID);
        }
        return result;
    }

    // Lines written since the last call.
    TLines NewLines() {
        TLines all = LogLines();
        // Seen_ counts the lines already handed out, so each call returns only the new ones while
        // the log's own line numbers keep rising.
        TLines added(all.begin() + static_cast<std::ptrdiff_t>(Seen_), all.end());
        Seen_ = all.size();
        return added;
    }

    TDGResourceRegistry Registry_;
    std::vector<std::string> Journal_;
    std::size_t Seen_ = 0;
};

TEST_F(TDGResourceRegistryTest, IdsAreNeverReusedAndOrderIsRegistrationOrder) {
    std::unique_ptr<TFakeResource> a(Make("a"));
    auto b = std::make_unique<TFakeResource>(Registry_, Journal_, "TSXScene", "");
    std::unique_ptr<TFakeResource> c(Make("c"));
    EXPECT_EQ(IDs(), (std::vector<std::int32_t>{0, 1, 2}));
    // An empty name appears as empty parentheses after the ID in the line.
    EXPECT_EQ(NewLines(),
              (TLines{Sjis("#00001 | DGCaradリソース(TDGTexture)を登録します ID は 0(a) です"),
                      Sjis("#00002 | DGCaradリソース(TSXScene)を登録します ID は 1() です"),
                      Sjis("#00003 | DGCaradリソース(TDGTexture)を登録します ID は 2(c) です")}));

    // Destroying b unregisters ID 1. The next registration still gets 3, and the list closes the
    // gap, so d sits at index 2.
    b.reset();
    EXPECT_EQ(NewLines(),
              (TLines{Sjis("#00004 | DGCaradリソース(TSXScene) : ID 1() を登録解除します")}));
    std::unique_ptr<TFakeResource> d(Make("d"));
    EXPECT_EQ(d->ID(), 3);
    EXPECT_EQ(Registry_.NextResourceID(), 4);
    EXPECT_EQ(IDs(), (std::vector<std::int32_t>{0, 2, 3}));

    const TDGResourceDesc& last = Registry_.Resource(2);
    EXPECT_EQ(last.Name, "d");
    EXPECT_EQ(last.Owner, d.get());

    Journal_.clear();
    Registry_.RebuildAllResources();
    // After the removal, rebuild runs over the remaining entries in list order.
    EXPECT_EQ(Journal_, (std::vector<std::string>{"a.Rebuild", "c.Rebuild", "d.Rebuild"}));
}

TEST_F(TDGResourceRegistryTest, UnregisteringAnIdNotInTheListIsReportedWithCode1) {
    std::unique_ptr<TFakeResource> a(Make("a"));
    const std::int32_t id = a->ID();
    // Unregisters by hand and turns off the destructor's unregistration, so the entry is gone
    // before the loop and stays gone afterwards.
    Registry_.UnregisterResource(id);
    a->UnregistersOnDestruction = false;
    NewLines();

    // The second unregistration of the same ID, and one that was never given out.
    for (const std::int32_t missing : {id, 57}) {
        Halts_ = 0;
        Registry_.UnregisterResource(missing);
        EXPECT_EQ(Halts_, 1);
        // substr(9) drops the nine-byte "#NNNNN | " prefix, whose number varies from line to line.
        EXPECT_EQ(LinesAtHalt_.back().substr(9),
                  Sjis("リストに入ってないDGCaradリソース(ID:" + std::to_string(missing) +
                       ")が、UnregisterResource手続きに渡されました"
                       "(Error Code = UNKNOWN ERROR ... $00000001)"));
    }
    // A failed unregistration changes nothing: the list stays empty and the next ID stays 1.
    EXPECT_EQ(Registry_.Count(), 0u);
    EXPECT_EQ(Registry_.NextResourceID(), 1);
}

TEST_F(TDGResourceRegistryTest, EachWalkRunsItsAssignedCallbacksInOrder) {
    std::unique_ptr<TFakeResource> texture(Make("tex"));
    // The scene's kind of registrant: only OnRebuild and OnAfterReset.
    std::unique_ptr<TFakeResource> scene(Make("scene", TFakeResource::cbRebuildAndAfterResetOnly));
    std::unique_ptr<TFakeResource> font(Make("font"));
    NewLines();

    const struct {
        void (TDGResourceRegistry::*Walk)();
        std::vector<std::string> Calls;
        TLines Lines;
    } cases[] = {
        {&TDGResourceRegistry::ReleaseAllResources,
         {"tex.Release", "font.Release"},
         {Sjis("全てのDGCaradリソースを解放します")}},
        {&TDGResourceRegistry::RebuildAllResources,
         {"tex.Rebuild", "scene.Rebuild", "font.Rebuild"},
         {Sjis("全てのDGCaradリソースを再構築します")}},
        {&TDGResourceRegistry::BeforeResetAllResources,
         {"tex.BeforeReset", "font.BeforeReset"},
         {}},
        {&TDGResourceRegistry::AfterResetAllResources,
         {"tex.AfterReset", "scene.AfterReset", "font.AfterReset"},
         {}},
    };
    // With indent 1 each line's text starts after "#00000 |   ". The release and rebuild walks
    // each write one line; the two reset walks write none.
    DGLogState().LogIndent = 1;
    for (const auto& c : cases) {
        Journal_.clear();
        (Registry_.*c.Walk)();
        EXPECT_EQ(Journal_, c.Calls);
        TLines texts;
        for (const std::string& line : NewLines()) {
            texts.push_back(line.substr(std::string("#00000 |   ").size()));
        }
        EXPECT_EQ(texts, c.Lines);
    }
}

TEST_F(TDGResourceRegistryTest, DetailLinesFollowTheOptionsButReportsDoNot) {
    // Only dgoDebugMessage is set, so none of the register, release or unregister lines appear.
    // The unknown-ID report is still written, and it is the log's only line.
    SetDebugOption({dgoDebugMessage});
    std::unique_ptr<TFakeResource> a(Make("a"));
    Registry_.ReleaseAllResources();
    a.reset();
    // ID 0 was already removed by a.reset(), so this call is the unknown-ID case.
    Registry_.UnregisterResource(0);
    EXPECT_EQ(LogLines(), (TLines{Sjis("#00001 | リストに入ってないDGCaradリソース(ID:0)が、"
                                       "UnregisterResource手続きに渡されました"
                                       "(Error Code = UNKNOWN ERROR ... $00000001)")}));
}

TEST_F(TDGResourceRegistryTest, DestroyingForgottenOwnersUnregistersThemOneByOne) {
    // The pointers are dropped; only the registry still lists these owners, and
    // DestroyRegisteredOwners frees them.
    Make("first");
    Make("second");
    NewLines();
    Journal_.clear();

    Registry_.DestroyRegisteredOwners();

    EXPECT_EQ(Registry_.Count(), 0u);
    EXPECT_EQ(Journal_, (std::vector<std::string>{"first.Destroyed", "second.Destroyed"}));
    // For each owner, the not-freed report comes first, then the unregistration line from its own
    // destructor, and only then is the next owner handled.
    EXPECT_EQ(
        NewLines(),
        (TLines{Sjis("#00003 | ID 0(first) のDGCaradリソースは、明示的に解放されていません"),
                Sjis("#00004 | DGCaradリソース(TDGTexture) : ID 0(first) を登録解除します"),
                Sjis("#00005 | ID 1(second) のDGCaradリソースは、明示的に解放されていません"),
                Sjis("#00006 | DGCaradリソース(TDGTexture) : ID 1(second) を登録解除します")}));
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGResourceRegistryTest, OwnerThatDoesNotUnregisterIsReportedAndDropped) {
    TFakeResource* stubborn = Make("stubborn");
    stubborn->UnregistersOnDestruction = false;
    Make("good");
    NewLines();

    // The stubborn owner is freed but leaves its entry. The registry reports that with one halt,
    // drops the entry itself, and still handles the good owner.
    Registry_.DestroyRegisteredOwners();

    EXPECT_EQ(Registry_.Count(), 0u);
    EXPECT_EQ(Halts_, 1);
    EXPECT_EQ(
        NewLines(),
        (TLines{Sjis("#00003 | ID 0(stubborn) のDGCaradリソースは、明示的に解放されていません"),
                Sjis("#00004 | DGCaradリソース(TDGTexture) : ID 0(stubborn) は、"
                     "破棄されても登録解除されませんでした"
                     "(Error Code = UNKNOWN ERROR ... $00000001)"),
                Sjis("#00005 | ID 1(good) のDGCaradリソースは、明示的に解放されていません"),
                Sjis("#00006 | DGCaradリソース(TDGTexture) : ID 1(good) を登録解除します")}));
}

// Callbacks must not register or unregister during a walk. When one does anyway, the walk
// still calls each live registrant once and never a removed one (owners here are freed on
// removal, so a call to one would be a use after free), and the misuse is reported.
TEST_F(TDGResourceRegistryTest, WalkSurvivesCallbacksThatChangeTheList) {
    // The four misuses are all done by b's rebuild callback: deleting the later c, deleting the
    // earlier a, deleting b itself, or registering a new owner.
    enum TMisuse : std::uint8_t { muDestroyLater, muDestroyEarlier, muDestroySelf, muRegisterNew };
    const struct {
        TMisuse Misuse;
        std::vector<std::string> Calls;
        std::vector<std::int32_t> IDsAfter;
        std::string Report;
    } cases[] = {
        {muDestroyLater,
         {"a.Rebuild", "b.Rebuild", "c.Destroyed"},
         {0, 1},
         "DGCaradリソースの巡回中に、UnregisterResource手続きが呼ばれました(ID:2)"},
        {muDestroyEarlier,
         {"a.Rebuild", "b.Rebuild", "a.Destroyed", "c.Rebuild"},
         {1, 2},
         "DGCaradリソースの巡回中に、UnregisterResource手続きが呼ばれました(ID:0)"},
        {muDestroySelf,
         {"a.Rebuild", "b.Rebuild", "b.Destroyed", "c.Rebuild"},
         {0, 2},
         "DGCaradリソースの巡回中に、UnregisterResource手続きが呼ばれました(ID:1)"},
        {muRegisterNew,
         {"a.Rebuild", "b.Rebuild", "c.Rebuild"},
         {0, 1, 2, 3},
         "DGCaradリソースの巡回中に、RegisterResource手続きが呼ばれました"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(static_cast<int>(testCase.Misuse));
        // A fresh registry for each case, so IDs start at 0 and no entries carry over from earlier
        // cases.
        TDGResourceRegistry local;
        Journal_.clear();
        Halts_ = 0;
        // Halt-on-error is set so that each misuse is counted once in Halts_ and the log at that
        // moment is kept in LinesAtHalt_.
        SetDebugOption({dgoHaltOnError, dgoDebugMessage});
        auto* a = new TFakeResource(local, Journal_, "TDGTexture", "a");
        auto* b = new TFakeResource(local, Journal_, "TDGTexture", "b");
        auto* c = new TFakeResource(local, Journal_, "TDGTexture", "c");
        switch (testCase.Misuse) {
            case muDestroyLater:
                // c is deleted while b runs, so its entry is removed and c is never rebuilt; the
                // walk ends after b.
                b->DuringRebuild = [c] { delete c; };
                break;
            case muDestroyEarlier:
                // a was already called; its removal must not make the walk skip c or call b twice.
                b->DuringRebuild = [a] { delete a; };
                break;
            case muDestroySelf:
                b->DuringRebuild = [b] { delete b; };
                break;
            case muRegisterNew:
                // The new owner gets ID 3 and is not called in this walk. It is kept only by the
                // registry, which frees it in DestroyRegisteredOwners.
                b->DuringRebuild = [&] { new TFakeResource(local, Journal_, "TDGTexture", "new"); };
                break;
        }

        local.RebuildAllResources();

        EXPECT_EQ(Journal_, testCase.Calls);
        std::vector<std::int32_t> idsAfter;
        for (std::size_t index = 0; index < local.Count(); ++index) {
            idsAfter.push_back(local.Resource(index).ID);
        }
        EXPECT_EQ(idsAfter, testCase.IDsAfter);
        EXPECT_EQ(Halts_, 1);
        ASSERT_FALSE(LinesAtHalt_.empty());
        EXPECT_EQ(LinesAtHalt_.back().substr(9),
                  Sjis(testCase.Report + "(Error Code = UNKNOWN ERROR ... $00000001)"));

        // A later walk sees the list as it now is, the new entry included.
        Journal_.clear();
        for (std::size_t index = 0; index < local.Count(); ++index) {
            // Clears every hook before the next walk. The cast holds because every owner in local
            // is a TFakeResource.
            static_cast<TFakeResource*>(local.Resource(index).Owner)->DuringRebuild = nullptr;
        }
        local.ReleaseAllResources();
        // The release walk calls each remaining registrant exactly once, the new one included.
        EXPECT_EQ(Journal_.size(), testCase.IDsAfter.size());
        // Frees every owner still listed, so no case leaves objects behind.
        local.DestroyRegisteredOwners();
    }
}

}  // namespace
