/*
 * Keeps one currency balance in the preferences as scrambled text, and reads it back by decrypting
 * on each request. Initialise takes the key and prefix from the settings first; without them the
 * wallet stays closed, reads as 0 and refuses to store. Spending, earning and the cloud import all
 * end in SetBalance, which stores the value, raises the change event and asks for a cloud
 * synchronisation, in that order. Text that does not decrypt or parse is copied to a backup entry
 * before anything can replace it.
 */
#include "game/progress/PhysicsStaticManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "game/core/EventsManager.h"
#include "game/core/MatchHud.h"
#include "game/core/SaveScrambler.h"
#include "game/core/Singleton.h"
#include "game/data/DataServices.h"
#include "game/data/GameDataContainer.h"
#include "game/data/ProgressText.h"
#include "game/progress/ProgressSettings.h"
#include "game/services/GPGSManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {

std::int32_t PhysicsStaticManager::lastBalance = 0;

namespace {
// The static would otherwise carry one world's balance into the next.
const bool kResetRegistered = engine::Runtime::OnReset([] { PhysicsStaticManager::lastBalance = 0; });
// Held as 64-bit values so that sums and magnitudes just outside the 32-bit range can be compared
// without overflow.
constexpr long long kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr long long kIntMax = std::numeric_limits<std::int32_t>::max();

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}
}  // namespace

PhysicsStaticManager* PhysicsStaticManager::Instance() {
    PhysicsStaticManager* m = GameDataContainer::Find(KeptInstance<PhysicsStaticManager>());
    // Awake may not have run yet when a caller arrives, so the settings are loaded here too;
    // repeated calls return at once.
    m->Initialise();
    return m;
}

void PhysicsStaticManager::Awake() {
    KeptInstance<PhysicsStaticManager>() = this;
    // Gives the data layer the last stored balance without a decrypt or a lookup of the instance.
    DataServices::walletBalance = [] { return lastBalance; };
    Initialise();
}

void PhysicsStaticManager::Initialise() {
    if (initialised) return;
    // Set before the work, because SetBalance below raises an event whose listeners may call
    // Instance and so come back in here.
    initialised = true;
    const ProgressSettings& settings = ProgressSettings::Get();
    usable_ = settings.walletUsable;
    cps = settings.walletKey;
    prefix_ = settings.walletPrefix;
    if (!usable_) return;
    bool absent = false;
    const auto stored = ReadStored(absent);
    // An unreadable balance is left as it is (backed up), not overwritten with 0.
    if (!stored) return;
    // Writing back the value just read fills lastBalance and tells the listeners; on a device with
    // no stored balance it creates the entry with 0.
    SetBalance(*stored);
}

// Skips whatever precedes the first digit, so the letter prefix needs no check: "abcdefghij-250"
// gives -250. Characters after the digit run are ignored.
std::optional<std::int32_t> PhysicsStaticManager::ParseBalance(std::string_view text) {
    const auto start = std::find_if(text.begin(), text.end(), IsDigit);
    if (start == text.end()) return std::nullopt;
    const auto end = std::find_if_not(start, text.end(), IsDigit);
    const bool negative = start != text.begin() && *(start - 1) == '-';
    long long magnitude = 0;
    for (auto it = start; it != end; ++it) {
        magnitude = magnitude * 10 + (*it - '0');
        // One past the largest int32 is let through, since 2147483648 is the magnitude of the
        // smallest one; the check after the loop accepts it only with a minus. Stopping here also
        // keeps a long digit run from overflowing the 64-bit value.
        if (magnitude > kIntMax + 1) return std::nullopt;
    }
    const long long v = negative ? -magnitude : magnitude;
    if (v < kIntMin || v > kIntMax) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::string PhysicsStaticManager::BalanceToText(std::int32_t value) const {
    return prefix_ + std::to_string(value);
}

std::optional<std::int32_t> PhysicsStaticManager::ReadStored(bool& absent) {
    absent = !engine::Prefs::HasKey(balanceKey);
    // A closed wallet answers 0 before touching the text, so a missing key never makes a good
    // balance look unreadable.
    if (absent || !usable_) return 0;
    const std::string raw = engine::Prefs::GetString(balanceKey);
    const auto plain = SaveScrambler::DecryptString(raw, cps);
    if (auto v = plain ? ParseBalance(*plain) : std::nullopt) return v;
    ProgressText::Problem("stored balance '" + balanceKey + "' does not read; counted as 0, kept under '" +
                          balanceKey + "_backup'");
    const std::string backupKey = balanceKey + "_backup";
    // Reads are frequent, so the backup is written only when it differs; a different unreadable
    // text replaces the earlier backup.
    if (engine::Prefs::GetString(backupKey) != raw) {
        engine::Prefs::SetString(backupKey, raw);
        engine::Prefs::Save();
    }
    return std::nullopt;
}

// Goes to the stored text each time rather than to lastBalance; absent and unreadable both count
// as 0 here.
std::int32_t PhysicsStaticManager::GetBalance() {
    bool absent = false;
    return ReadStored(absent).value_or(0);
}

void PhysicsStaticManager::SetBalance(std::int32_t value) {
    if (!usable_) {
        ProgressText::Problem("the wallet has no key in its settings; balance " + std::to_string(value) +
                              " not stored");
        return;
    }
    lastBalance = value;
    // An unreadable stored balance is backed up before it is overwritten.
    bool absent = false;
    (void)ReadStored(absent);
    engine::Prefs::SetString(balanceKey, SaveScrambler::EncryptString(BalanceToText(value), cps));
    engine::Prefs::Save();
    // Raised after the save, so a listener that calls GetBalance already sees the new value.
    EventsManager::RaiseCurrencyChanged(value);
    GPGSManager::Instance()->RequestCloudSync(3, false);
}

void PhysicsStaticManager::AddCurrencyA(std::int32_t amount, bool notify) {
    // Summed in 64 bits and held to the 32-bit range, so a balance never wraps.
    const long long sum = static_cast<long long>(GetBalance()) + amount;
    // A balance of 2147483600 plus 100 ends at 2147483647. A negative amount spends, and nothing
    // here stops the balance at zero.
    SetBalance(static_cast<std::int32_t>(std::clamp(sum, kIntMin, kIntMax)));
    if (!notify) return;
    // Shows the requested amount, even when the clamp stored less; zero and negative amounts take
    // kind 2.
    MatchHud::ShowNotificationAnyManager(amount >= 1 ? 3 : 2, static_cast<float>(amount), "", "", "",
                                         engine::Color::clear, engine::Color::clear, false);
}

float PhysicsStaticManager::GetRemoteMultiplier() {
    const float m = engine::Prefs::GetFloat("grmk", 1.0f);
    // A stored NaN or infinity would spread through every product made with it, so it counts as 1.
    return std::isfinite(m) ? m : 1.0f;
}

void PhysicsStaticManager::ImportCloudBalance(std::string_view text) {
    if (engine::Prefs::HasKey(cloudImportKey)) return;
    // A whole decimal, white space around it allowed. The once-only flag is stored only for a
    // balance that reads, so a damaged record does not use up the device's one restore.
    auto isSpace = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    std::int32_t v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // The parse must end exactly at the end of the text: " 500 " reads as 500 after trimming,
    // while "500x" and "+500" are refused.
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        ProgressText::Problem("cloud balance 'c' is not a whole 32-bit number; balance unchanged");
        return;
    }
    if (v < 0) {
        ProgressText::Problem("cloud balance 'c' is negative; balance unchanged");
        return;
    }
    // The restore is used up by the first readable record even if it raises nothing: with 800 here
    // and 500 in the cloud the balance stays 800, and later records are ignored.
    engine::Prefs::SetInt(cloudImportKey, 1);
    engine::Prefs::Save();
    if (v > GetBalance()) SetBalance(v);
}

std::string PhysicsStaticManager::ExportCloudBalance() {
    return std::to_string(GetBalance());
}

VDR_COMPONENT(PhysicsStaticManager);

}  // namespace VDR
