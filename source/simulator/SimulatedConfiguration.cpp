#include "SimulatedConfiguration.h"

#include "BelvantaOtpMap.h"
#include "BelvantaRegisterModel.h"
#include "CommonDataModel.h"
#include "DMTHexCode.h"
#include "DeviceImageServices.h"
#include "ImageServices.h"
#include "ModelInformation.h"
#include "PimoOtpMap.h"
#include "PimoRegisterModel.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const int unitIoutReadFactor = 32; // 1.0 in Q10.5
const double timingClockHz = 16e6; // of the switching-frequency dividers

// The installed services, but with the device's own model as the current
// model and its own register map: what the device holds and runs does not
// depend on the model the application has open.
class DeviceServices : public ImageServices {
public:
    DeviceServices(int deviceType, const QString& model, const QString& revision)
        : m_base(ImageServices::instance())
        , m_model(model)
        , m_registers(simRegisterModel(deviceType, model, revision))
    { }

    SImageModelFacts modelFacts(const QString& model) const override
    {
        return m_base.modelFacts(model);
    }
    QString latestFirmware(int deviceType) const override
    {
        return m_base.latestFirmware(deviceType);
    }
    QString currentDeviceModel() const override { return m_model; }
    int deviceTypeOfModel(const QString& model) const override
    {
        return m_base.deviceTypeOfModel(model);
    }
    void getMfrIds(const QString& model, QString& mfrId, QString& mfrModel,
        QString& mfrConfigId) const override
    {
        m_base.getMfrIds(model, mfrId, mfrModel, mfrConfigId);
    }
    QMap<QString, int> fwDeviceTypeMap() const override { return m_base.fwDeviceTypeMap(); }
    QMap<QString, QString> fwModelMap() const override { return m_base.fwModelMap(); }
    const OtpMapBase* currentOtpMap() const override { return nullptr; }
    OtpMapBase* createOtpMap(int deviceType) const override
    {
        return m_base.createOtpMap(deviceType);
    }
    QMap<int, int> registerImage(const SDeviceInfo& info) const override
    {
        return m_base.registerImage(info);
    }
    SImageDeviceFacts deviceFacts(const SDeviceInfo& info) const override
    {
        return m_base.deviceFacts(info);
    }
    int deviceRegAddress(int, const QString& registerName, bool) const override
    {
        return m_registers->getRegisterAddress(registerName);
    }
    bool isLoadedDeviceModel(const CommonDataModel&, int) const override { return false; }

private:
    const ImageServices& m_base;
    QString m_model;
    std::unique_ptr<RegisterModelBase> m_registers;
};

// The family's "OTP image from registers" conversion over an OTP image.
class Conversion {
public:
    Conversion(int deviceType, const QString& model, const QString& revision)
    {
        if (deviceType == 5) {
            auto* map = new PimoOtpMap();
            m_pimo = map;
            m_map.reset(map);
        } else {
            auto* map = new BelvantaOtpMap();
            m_belvanta = map;
            m_map.reset(map);
        }
        m_map->setRevisionAndModel(revision, model);
        m_facts.deviceType = deviceType;
        m_facts.revision = revision;
        m_facts.phaseCount = ModelInformation(model, true).phaseCount;
    }

    QMap<int, int> operator()(const QMap<int, int>& image, const QMap<int, int>& registers) const
    {
        for (OtpValue* value : m_map->values())
            value->setFromOtpData(image, false);
        if (m_pimo)
            m_pimo->generateFromRegisters(m_facts, registers);
        else
            m_belvanta->generateFromRegisters(m_facts, registers);
        return m_map->getOtpData();
    }

    OtpMapBase& map() const { return *m_map; }

private:
    std::unique_ptr<OtpMapBase> m_map;
    PimoOtpMap* m_pimo = nullptr;
    BelvantaOtpMap* m_belvanta = nullptr;
    SImageDeviceFacts m_facts;
};

// The image bits (word address -> changed bits) that one register bit moves.
using Influence = QMap<int, int>;

struct RegisterBit {
    int address = 0;
    int bit = 0;
    Influence influence;
    int size = 0; // changed bits in all
};

// What probing the conversion found for one model and revision.
struct Plan {
    QMap<int, int> base; // image of all registers 0
    QHash<int, QSet<int>> wordsOf; // register -> image words it moves
    QSet<int> registerWords; // every image word some register moves
    QList<RegisterBit> bits; // largest influence first
};

Influence difference(const QMap<int, int>& a, const QMap<int, int>& b, const QSet<int>* within)
{
    Influence changed;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        if (within && !within->contains(it.key()))
            continue;
        const int bits = (it.value() ^ b.value(it.key())) & 0xFFFF;
        if (bits)
            changed.insert(it.key(), bits);
    }
    return changed;
}

QMap<int, int> toImageRegisters(const QMap<int, quint32>& registers)
{
    QMap<int, int> out;
    for (auto it = registers.constBegin(); it != registers.constEnd(); ++it)
        out.insert(it.key(), int(it.value()));
    return out;
}

Plan probe(const Conversion& convert, const QMap<int, int>& image, const QMap<int, quint32>& masks)
{
    Plan plan;
    const QMap<int, int> zero;
    plan.base = convert(image, zero);

    // The words each register moves at all; several patterns, as a sum or a
    // scale may bring a register full of ones back to the base image.
    // Also from registers full of ones, for bits that act only together
    // with a bit of another register.
    const quint32 patterns[] = { 0xFFFFFFFFu, 0x55555555u, 0xAAAAAAAAu, 0x7FFFu };
    QMap<int, int> ones;
    for (auto it = masks.constBegin(); it != masks.constEnd(); ++it)
        ones.insert(it.key(), int(it.value()));
    const QMap<int, int> onesImage = convert(image, ones);
    for (auto it = masks.constBegin(); it != masks.constEnd(); ++it) {
        QSet<int> words;
        for (quint32 pattern : patterns) {
            QMap<int, int> registers;
            registers.insert(it.key(), int(it.value() & pattern));
            Influence changed = difference(convert(image, registers), plan.base, nullptr);
            for (auto word = changed.constBegin(); word != changed.constEnd(); ++word)
                words.insert(word.key());
            registers = ones;
            registers.insert(it.key(), int(it.value() & ~pattern));
            changed = difference(convert(image, registers), onesImage, nullptr);
            for (auto word = changed.constBegin(); word != changed.constEnd(); ++word)
                words.insert(word.key());
        }
        if (words.isEmpty())
            continue;
        plan.wordsOf.insert(it.key(), words);
        plan.registerWords.unite(words);
    }

    // Registers that move other words are probed together, one bit at a time.
    QList<QList<int>> groups;
    QList<QSet<int>> groupWords;
    for (auto it = plan.wordsOf.constBegin(); it != plan.wordsOf.constEnd(); ++it) {
        int g = 0;
        while (g < groups.size() && groupWords[g].intersects(it.value()))
            ++g;
        if (g == groups.size()) {
            groups.append(QList<int>());
            groupWords.append(QSet<int>());
        }
        groups[g].append(it.key());
        groupWords[g].unite(it.value());
    }
    for (const QList<int>& group : qAsConst(groups)) {
        for (int bit = 0; bit < 32; ++bit) {
            QMap<int, int> registers;
            for (int address : group) {
                if (masks.value(address) & (1u << bit))
                    registers.insert(address, int(1u << bit));
            }
            if (registers.isEmpty())
                continue;
            const Influence changed = difference(convert(image, registers), plan.base, nullptr);
            for (int address : group) {
                if (!registers.contains(address))
                    continue;
                RegisterBit entry;
                entry.address = address;
                entry.bit = bit;
                for (int word : plan.wordsOf.value(address)) {
                    if (changed.contains(word)) {
                        entry.influence.insert(word, changed.value(word));
                        entry.size += qPopulationCount(quint32(changed.value(word)));
                    }
                }
                if (entry.size)
                    plan.bits.append(entry);
            }
        }
    }
    std::stable_sort(plan.bits.begin(), plan.bits.end(),
        [](const RegisterBit& a, const RegisterBit& b) { return a.size > b.size; });
    return plan;
}

// Plans by device type, model and revision, and the registers last found for
// images under each plan.
struct Solved {
    QMap<int, int> image;
    QMap<int, quint32> registers;
    QList<int> mismatches;
};
const int solvedKept = 16;
QMutex g_plansMutex;
QHash<QString, std::shared_ptr<const Plan>> g_plans;
QHash<QString, QList<Solved>> g_solved;

QString planKey(
    int deviceType, const QString& model, const QString& revision, const QMap<int, quint32>& masks)
{
    return QStringLiteral("%1/%2/%3/%4").arg(deviceType).arg(model, revision).arg(masks.size());
}

std::shared_ptr<const Plan> planFor(const QString& key, const Conversion& convert,
    const QMap<int, int>& image, const QMap<int, quint32>& masks)
{
    QMutexLocker lock(&g_plansMutex);
    auto found = g_plans.constFind(key);
    if (found != g_plans.constEnd())
        return found.value();
    auto plan = std::make_shared<const Plan>(probe(convert, image, masks));
    g_plans.insert(key, plan);
    return plan;
}

int distance(const QMap<int, int>& a, const QMap<int, int>& b, const QSet<int>& words)
{
    int bits = 0;
    for (int word : words)
        bits += qPopulationCount(quint32((a.value(word) ^ b.value(word)) & 0xFFFF));
    return bits;
}

// Chooses the bits `field` (highest first) of one register so that the word
// reaches the image's value, for a word that grows (or falls) with them, read
// as an unsigned or a signed number. A signed field's top bit weighs
// negative: it starts set and is cleared to raise the value. True when the
// word then matches.
struct SearchMode {
    bool falling = false;
    bool signedWord = false;
    bool signedField = false;
};

bool searchField(const Conversion& convert, const QMap<int, int>& image, int word, int address,
    const QList<int>& field, const SearchMode& mode, QMap<int, int>& trial,
    QMap<int, int>& trialImage)
{
    const auto number = [&mode](int value) {
        return mode.signedWord ? int(qint16(value & 0xFFFF)) : value & 0xFFFF;
    };
    const int target = number(image.value(word));
    for (int bit : field)
        trial[address] &= ~int(1u << bit);
    if (mode.signedField)
        trial[address] |= int(1u << field.first());
    trialImage = convert(image, trial);
    for (int bit : field) {
        QMap<int, int> candidate = trial;
        candidate[address] ^= int(1u << bit);
        const QMap<int, int> candidateImage = convert(image, candidate);
        const int value = number(candidateImage.value(word));
        if (mode.falling ? value >= target : value <= target) {
            trial = candidate;
            trialImage = candidateImage;
        }
    }
    return number(trialImage.value(word)) == target;
}

bool findSolved(const QString& key, const QMap<int, int>& image, Solved& solved)
{
    QMutexLocker lock(&g_plansMutex);
    for (const Solved& kept : g_solved.value(key)) {
        if (kept.image == image) {
            solved = kept;
            return true;
        }
    }
    return false;
}

void keepSolved(const QString& key, const Solved& solved)
{
    QMutexLocker lock(&g_plansMutex);
    QList<Solved>& kept = g_solved[key];
    if (kept.size() >= solvedKept)
        kept.removeFirst();
    kept.append(solved);
}

// The search for the registers of one image under a plan, in three steps: the
// register bits that move the image's bits one to one; then the words that do
// not follow their bits so (sums, offsets, scales), searched register by
// register; then single and paired bit flips for bits that act only together.
class Solver {
public:
    Solver(const Conversion& convert, const Plan& plan, const QMap<int, int>& image,
        const QMap<int, quint32>& masks)
        : m_convert(convert), m_plan(plan), m_image(image), m_masks(masks)
    { }

    Solved solve()
    {
        fromSingleBits();
        searchWords();
        flipBits();
        Solved solved;
        solved.image = m_image;
        const Influence left = difference(m_result, m_image, &m_plan.registerWords);
        for (auto it = left.constBegin(); it != left.constEnd(); ++it)
            solved.mismatches.append(it.key());
        for (auto it = m_plan.wordsOf.constBegin(); it != m_plan.wordsOf.constEnd(); ++it)
            solved.registers.insert(
                it.key(), quint32(m_registers.value(it.key())) & m_masks.value(it.key()));
        return solved;
    }

private:
    using Bit = QPair<int, int>; // register address, bit

    int distanceOf(const QMap<int, int>& image) const
    {
        return distance(image, m_image, m_plan.registerWords);
    }

    // The register bits whose moves the image asks for, largest first.
    void fromSingleBits()
    {
        Influence needed = difference(m_image, m_plan.base, &m_plan.registerWords);
        for (const RegisterBit& entry : m_plan.bits) {
            bool fits = true;
            for (auto it = entry.influence.constBegin(); fits && it != entry.influence.constEnd();
                 ++it)
                fits = (needed.value(it.key()) & it.value()) == it.value();
            if (!fits)
                continue;
            m_registers[entry.address] |= int(1u << entry.bit);
            for (auto it = entry.influence.constBegin(); it != entry.influence.constEnd(); ++it) {
                const int rest = needed.value(it.key()) & ~it.value();
                if (rest)
                    needed.insert(it.key(), rest);
                else
                    needed.remove(it.key());
            }
        }
        m_result = m_convert(m_image, m_registers);
        m_distance = distanceOf(m_result);
    }

    // Each wrong word from the register that sets it and upsets the fewest
    // others. A word set right may upset a word of the same register bits (a
    // control bit that also adds to a delay): a few passes set those in turn.
    void searchWords()
    {
        QMap<int, int> best = m_registers;
        for (int pass = 0; pass < 3 && m_distance > 0; ++pass) {
            const Influence wrong = difference(m_result, m_image, &m_plan.registerWords);
            for (auto w = wrong.constBegin(); w != wrong.constEnd(); ++w)
                searchWord(w.key());
            const int d = distanceOf(m_result);
            if (d < m_distance) {
                m_distance = d;
                best = m_registers;
            }
        }
        m_registers = best;
        m_result = m_convert(m_image, m_registers);
    }

    void searchWord(int word)
    {
        if ((m_result.value(word) & 0xFFFF) == (m_image.value(word) & 0xFFFF))
            return;
        int chosenDistance = -1;
        QMap<int, int> chosen, chosenImage;
        for (auto r = m_plan.wordsOf.constBegin(); r != m_plan.wordsOf.constEnd(); ++r) {
            if (!r.value().contains(word))
                continue;
            QList<int> field;
            for (const RegisterBit& entry : m_plan.bits) {
                if (entry.address == r.key() && entry.influence.contains(word))
                    field.append(entry.bit);
            }
            std::sort(field.begin(), field.end(), std::greater<int>());
            for (int m = 0; m < 8 && !field.isEmpty(); ++m) {
                const SearchMode mode { bool(m & 1), bool(m & 2), bool(m & 4) };
                QMap<int, int> trial = m_registers;
                QMap<int, int> trialImage;
                if (!searchField(m_convert, m_image, word, r.key(), field, mode, trial, trialImage))
                    continue;
                const int d = distanceOf(trialImage);
                if (chosenDistance < 0 || d < chosenDistance) {
                    chosenDistance = d;
                    chosen = trial;
                    chosenImage = trialImage;
                }
                break;
            }
        }
        if (chosenDistance >= 0) {
            m_registers = chosen;
            m_result = chosenImage;
        }
    }

    // Single flips from the solution found so far, then each flip that moves
    // a wrong word without a gain followed by single flips (a response mode
    // from an enable bit and a map bit).
    void flipBits()
    {
        if (m_distance == 0)
            return;
        QList<Bit> ties;
        improve(m_registers, m_result, m_distance, &ties);
        for (const Bit& tie : qAsConst(ties)) {
            if (m_distance == 0)
                break;
            QMap<int, int> trial = flipped(m_registers, tie);
            QMap<int, int> trialImage = m_convert(m_image, trial);
            int d = distanceOf(trialImage);
            improve(trial, trialImage, d, nullptr);
            if (d < m_distance) {
                m_distance = d;
                m_registers = trial;
                m_result = trialImage;
            }
        }
    }

    void improve(QMap<int, int>& current, QMap<int, int>& currentImage, int& d,
        QList<Bit>* ties) const
    {
        for (const Bit& bit : bitsOfWrongWords(currentImage)) {
            const QMap<int, int> trial = flipped(current, bit);
            const QMap<int, int> trialImage = m_convert(m_image, trial);
            const int trialDistance = distanceOf(trialImage);
            if (trialDistance < d) {
                d = trialDistance;
                current = trial;
                currentImage = trialImage;
            } else if (ties && trialDistance == d && trialImage != currentImage) {
                ties->append(bit);
            }
        }
    }

    // Every bit of the registers that move a word still wrong.
    QList<Bit> bitsOfWrongWords(const QMap<int, int>& current) const
    {
        const Influence wrong = difference(current, m_image, &m_plan.registerWords);
        QList<Bit> bits;
        for (auto r = m_plan.wordsOf.constBegin(); r != m_plan.wordsOf.constEnd(); ++r) {
            bool touches = false;
            for (auto w = wrong.constBegin(); !touches && w != wrong.constEnd(); ++w)
                touches = r.value().contains(w.key());
            for (int bit = 31; touches && bit >= 0; --bit) {
                if (m_masks.value(r.key()) & (1u << bit))
                    bits.append({ r.key(), bit });
            }
        }
        return bits;
    }

    static QMap<int, int> flipped(const QMap<int, int>& from, const Bit& bit)
    {
        QMap<int, int> trial = from;
        trial[bit.first] ^= int(1u << bit.second);
        return trial;
    }

    const Conversion& m_convert;
    const Plan& m_plan;
    const QMap<int, int>& m_image;
    const QMap<int, quint32>& m_masks;
    QMap<int, int> m_registers;
    QMap<int, int> m_result;
    int m_distance = 0;
};

} // namespace

std::unique_ptr<RegisterModelBase> simRegisterModel(
    int deviceType, const QString& model, const QString& revision)
{
    std::unique_ptr<RegisterModelBase> registers;
    if (deviceType == 5)
        registers.reset(new PimoRegisterModel());
    else
        registers.reset(new BelvantaRegisterModel());
    registers->setRevisionAndModel(revision, model);
    return registers;
}

QMap<int, quint32> simRegisterMasks(const RegisterModelBase& registers)
{
    QMap<int, quint32> masks;
    for (DMTValue* value : registers.getRegisters()) {
        const auto* hex = qobject_cast<const DMTHexCode*>(value);
        if (hex && hex->address() >= 0)
            masks.insert(hex->address(),
                hex->size() >= 8 ? 0xFFFFFFFFu : (1u << (4 * hex->size())) - 1);
    }
    return masks;
}

SimulatedConfiguration::SimulatedConfiguration(
    int deviceType, const QString& model, const QString& revision)
    : m_deviceType(deviceType)
    , m_model(model)
    , m_revision(revision)
    , m_services(std::make_unique<DeviceServices>(deviceType, model, revision))
{ }

SimulatedConfiguration::~SimulatedConfiguration() = default;

std::unique_ptr<CommonDataModel> SimulatedConfiguration::freshModel() const
{
    std::unique_ptr<CommonDataModel> model = DeviceImageServices::newFamilyDataModel(m_deviceType);
    model->setup(m_model);
    return model;
}

QMap<int, int> SimulatedConfiguration::generated(CommonDataModel& model) const
{
    const std::unique_ptr<OtpMapBase> map = DeviceImageServices::newFamilyOtpMap(m_deviceType);
    map->setRevisionAndModel(m_revision, m_model);
    map->generate(model, m_revision, false);
    return map->getOtpData();
}

QMap<int, int> SimulatedConfiguration::defaultImage() const
{
    const ScopedImageServices scope(*m_services);
    const std::unique_ptr<CommonDataModel> model = freshModel();
    // The simulated hardware's current read factor, which the compensation
    // calculations would give (they are off): 1.0 in its Q10.5 word, and the
    // current-limit scale that a read of the device derives from it.
    if (model->MfrIoutRdFactor.value() == 0) {
        model->MfrIoutRdFactor.setValue(unitIoutReadFactor);
        model->IlimitFactor.setValue(1.0);
    }
    // Likewise the timing word of the switching frequency (a divider of the
    // timing clock), and Belvanta's duty-cycle and restart factors, which
    // follow from it and scale the saturation and restart words.
    if (model->MfrTimingFreq2.value() == 0 && model->SwitchFreq.value() > 0)
        model->MfrTimingFreq2.setValue(std::round(timingClockHz / model->SwitchFreq.value()) - 1);
    if (m_deviceType == 4 && model->DutycycleFactor.value() == 0) {
        const double factor = (model->MfrTimingFgslotSlotSize.value() + 1)
            * (int(model->MfrTimingFreq2.value()) % 1024 + 1);
        model->DutycycleFactor.setValue(factor);
        model->RestartFactor.setValue(factor * 128);
    }
    return generated(*model);
}

QMap<int, int> SimulatedConfiguration::reprogrammedImage(
    const QMap<int, int>& image, const QMap<int, quint32>& masks) const
{
    const QMap<int, quint32> registers = registersFor(image, {}, masks);
    const ScopedImageServices scope(*m_services);
    const Conversion convert(m_deviceType, m_model, m_revision);
    convert(image, toImageRegisters(registers));
    const std::unique_ptr<CommonDataModel> model = freshModel();
    QString name = m_model;
    convert.map().interpret(*model, m_revision, name, InterpretDeviceRead);
    return generated(*model);
}

QMap<int, int> SimulatedConfiguration::imageFromRegisters(
    const QMap<int, int>& image, const QMap<int, quint32>& registers) const
{
    const ScopedImageServices scope(*m_services);
    const Conversion convert(m_deviceType, m_model, m_revision);
    return convert(image, toImageRegisters(registers));
}

QMap<int, quint32> SimulatedConfiguration::registersFor(const QMap<int, int>& image,
    const QMap<int, quint32>& base, const QMap<int, quint32>& masks, QList<int>* mismatches) const
{
    const ScopedImageServices scope(*m_services);
    const QString key = planKey(m_deviceType, m_model, m_revision, masks);
    Solved solved;
    if (!findSolved(key, image, solved)) {
        const Conversion convert(m_deviceType, m_model, m_revision);
        const std::shared_ptr<const Plan> plan = planFor(key, convert, image, masks);
        Solver solver(convert, *plan, image, masks);
        solved = solver.solve();
        keepSolved(key, solved);
    }
    if (mismatches)
        *mismatches = solved.mismatches;
    QMap<int, quint32> out = base;
    for (auto it = solved.registers.constBegin(); it != solved.registers.constEnd(); ++it)
        out.insert(it.key(), it.value());
    return out;
}
