#include "platform/flexpro/flexpro_access.h"

#include "platform/flexpro/flexpro_stand_in.h"

namespace ignova {
namespace {

// One session: the helper and every object it handed out share its journal.
struct Session {
  CallJournal journal;
  std::optional<std::filesystem::path> journalPath;
  int signals = 0;
};

class Handle final : public FlexProAutomation {
 public:
  Handle(std::shared_ptr<Session> session, std::string id) : session_(std::move(session)), id_(std::move(id)) {}
  // The release is recorded before the journal is written, so the file includes it. Objects
  // released after the helper still reach the shared journal, but neither the file nor lastCalls.
  ~Handle() override {
    session_->journal.RecordRelease(id_);
    if (id_ == "helper") WriteJournal();
  }

  const std::string& Id() const override { return id_; }

  std::unique_ptr<FlexProAutomation> Invoke(const std::string& member, std::vector<CallValue> args) override {
    FlexProAccessStandIn& s = FlexProAccess();
    // The number Record will give this call. Release lines count too, and since numbering starts
    // at 1, a failCall of 0 matches nothing.
    const int64_t seq = static_cast<int64_t>(session_->journal.Calls().size()) + 1;
    if (seq == s.failCall || (member == "CreateDatabase" && s.refuseCreateDatabase)) {
      const std::string error = "FlexPro: " + member + " failed";
      session_->journal.Record(id_, member, std::move(args), std::nullopt, error);
      throw FlexProError(error);
    }
    // The path must be read here, before args is moved into the journal below.
    if (member == "CreateDatabase" && !args.empty() && args[0].TextIf() != nullptr) {
      session_->journalPath = JournalPathOf(*args[0].TextIf());
    }
    std::string child;
    if (member == "GetDatabaseAccess") child = "db";
    // Both members draw on one counter: a CreateSignal followed by an AppendToSignal gives
    // "signal1" and "signal2".
    if (member == "CreateSignal" || member == "AppendToSignal") child = "signal" + std::to_string(++session_->signals);
    session_->journal.Record(id_, member, std::move(args),
                             child.empty() ? std::nullopt : std::optional<CallValue>(CallValue::Object(child)));
    if (child.empty()) return nullptr;
    return std::make_unique<Handle>(session_, child);
  }

 private:
  void WriteJournal() {
    FlexProAccessStandIn& s = FlexProAccess();
    s.lastCalls = session_->journal.Calls();
    s.lastJournalPath = session_->journalPath;
    s.lastWriteError.clear();
    if (session_->journalPath) session_->journal.WriteTo(*session_->journalPath, &s.lastWriteError);
  }

  std::shared_ptr<Session> session_;
  std::string id_;
};

}  // namespace

FlexProAccessStandIn& FlexProAccess() {
  static FlexProAccessStandIn standIn;
  return standIn;
}

std::unique_ptr<FlexProAutomation> CreateFlexProAccessHelper() {
  if (FlexProAccess().refuseCreation) throw FlexProError("FlexPro.ProjectDatabaseAccessHelper cannot be created");
  // The destructor recognises the helper by this id.
  return std::make_unique<Handle>(std::make_shared<Session>(), "helper");
}

}  // namespace ignova
