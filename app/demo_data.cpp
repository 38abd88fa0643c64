// Generation of the demonstration archives.
#include "app/demo_data.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "lib/table_open.h"
#include "lib/table_write.h"
#include "storage/commands.h"
#include "xbase/date.h"
#include "xbase/number_text.h"

namespace app {

using xbase::Value;

namespace {

// The largest number of article lines an intervention can have; it uses the fields ARTIC1, PEZZI1
// and PREZZ1 up to ARTIC13, PEZZI13 and PREZZ13.
constexpr int kArticleLines = 13;

constexpr std::array<const char*, 16> kCompanyWords = {
    "Rossi", "Bianchi", "Ferrari", "Esposito", "Colombo", "Ricci", "Marino", "Greco",
    "Bruno", "Gallo", "Conti", "De Luca", "Costa", "Giordano", "Mancini", "Lombardi"};
constexpr std::array<const char*, 8> kCompanyKinds = {"S.r.l.", "S.p.A.", "& C. S.n.c.", "Servizi",
                                                      "Impianti", "Meccanica", "Officina", "Forniture"};
struct Town {
    const char* name;
    const char* province;
    const char* postalCode;
};
constexpr std::array<Town, 10> kTowns = {{{"Roma", "RM", "00184"},     {"Milano", "MI", "20121"},
                                          {"Torino", "TO", "10121"},   {"Napoli", "NA", "80133"},
                                          {"Bologna", "BO", "40121"},  {"Firenze", "FI", "50122"},
                                          {"Città di Castello", "PG", "06012"}, {"Forlì", "FC", "47121"},
                                          {"Cantù", "CO", "22063"},    {"Genova", "GE", "16121"}}};
constexpr std::array<const char*, 8> kStreets = {"Via Roma",      "Via Garibaldi", "Corso Italia", "Via Mazzini",
                                                 "Piazza Duomo",  "Via Verdi",     "Viale Europa", "Via Cavour"};
constexpr std::array<const char*, 10> kMachines = {"Compressore",  "Tornio",     "Fresatrice", "Caldaia",
                                                   "Pompa",         "Generatore", "Muletto",    "Pressa",
                                                   "Trapano a colonna", "Climatizzatore"};
constexpr std::array<const char*, 8> kMakers = {"Atlas", "Brembo", "Fiat", "Riello", "Ansaldo", "Beretta",
                                                "Ducati Energia", "Carel"};
constexpr std::array<const char*, 10> kParts = {"Filtro olio",  "Cinghia",     "Guarnizione", "Cuscinetto",
                                                "Valvola",      "Fusibile",    "Termostato",  "Sensore di pressione",
                                                "Olio idraulico", "Spazzola motore"};
constexpr std::array<const char*, 8> kWork = {
    "Sostituzione del filtro e controllo generale.", "Riparazione perdita dal circuito idraulico.",
    "Manutenzione programmata annuale.",            "Verifica dell'impianto elettrico e serraggio morsetti.",
    "Sostituzione cinghia di trasmissione.",        "Pulizia, lubrificazione e prova di funzionamento.",
    "Diagnosi del guasto e ripristino della centralina.", "Taratura dei sensori e aggiornamento del registro."};

// All the generation draws from this one engine in a fixed order, so the same seed and sizes give
// the same archives; adding or moving one draw changes every value drawn after it.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : engine_(seed) {}
    // 0 .. n-1, the same on every platform for the same seed.
    std::uint64_t below(std::uint64_t n) { return engine_() % n; }
    template <class A>
    const auto& pick(const A& a)
    {
        // A pick takes exactly one draw, whatever the size of the array.
        return a[below(a.size())];
    }

private:
    std::mt19937_64 engine_;
};

// The field is looked up by name on every call, in the table currently open.
void put(const char* field, const Value& v) { storage::FIELDPUT(storage::FIELDPOS(field), v); }
void putText(const char* field, const std::string& t) { put(field, Value::text(t)); }

// One record the way a form writes it; fill puts the fields.
template <class F>
void addRecord(F&& fill)
{
    // Each record is appended, gets its code from NEXTCODE before fill runs, and is then committed
    // and unlocked.
    lib::DBAPP();
    putText("CODICE", lib::NEXTCODE());
    fill();
    storage::DBCOMMIT();
    storage::DBUNLOCK();
}

// Right-aligns n in ten characters: 42 becomes eight blanks followed by 42. Interventions use it
// to refer to client, machine or article number n.
std::string code(long n)
{
    std::string s = std::to_string(n);
    return std::string(10 - s.size(), ' ') + s;
}

std::string digits(Dice& dice, int n)
{
    std::string s;
    // Each digit takes one draw.
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + dice.below(10));
    return s;
}

// Gives 0 to maxCents hundredths inclusive: a maxCents of 50000 gives 0.00 to 500.00.
double cents(Dice& dice, std::uint64_t maxCents) { return static_cast<double>(dice.below(maxCents + 1)) / 100.0; }

void addClients(Dice& dice, long n)
{
    lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, false);
    for (long i = 0; i < n; ++i) {
        addRecord([&] {
            const Town& town = dice.pick(kTowns);
            const std::string name = std::string(dice.pick(kCompanyWords)) + " " + dice.pick(kCompanyKinds);
            putText("CLIENTE", name);
            putText("INDIRIZZO", std::string(dice.pick(kStreets)) + ", " + std::to_string(1 + dice.below(200)));
            putText("CITTA", town.name);
            putText("CAP", town.postalCode);
            putText("PROVINCIA", town.province);
            putText("TELEFONO1", "0" + digits(dice, 9));
            // Half the clients get a second phone number, and a third of them get the note below;
            // both draws happen only inside the lambda, in field order.
            if (dice.below(2)) putText("TELEFONO2", "3" + digits(dice, 9));
            // The address uses the loop index instead of a draw, so each client's address differs
            // from the others.
            putText("EMAIL", "info" + std::to_string(i + 1) + "@cliente" + std::to_string(i + 1) + ".it");
            // The base is drawn below 10^10 and vatNumber adds the check digit.
            putText("PARTITAIVA", vatNumber(dice.below(10000000000ULL)));
            if (dice.below(3) == 0) putText("NOTE", "Cliente dal " + std::to_string(1990 + dice.below(35)) + ".\r\nPagamento a 30 giorni.");
        });
    }
    storage::DBCLOSEAREA();
}

void addMachines(Dice& dice, long n)
{
    lib::DBOPEN(true, Value(), "MACCHINE", Value(), true, false);
    for (long i = 0; i < n; ++i) {
        addRecord([&] {
            putText("MACCHINA", std::string(dice.pick(kMachines)) + " " + dice.pick(kMakers) + " " +
                                    std::to_string(100 + dice.below(900)));
            putText("MATRICOLA", "M" + digits(dice, 8));
            // Years run from 1995 to 2025.
            putText("ANNO", std::to_string(1995 + dice.below(31)));
        });
    }
    storage::DBCLOSEAREA();
}

// Returns the articles' prices by internal code.
std::vector<double> addArticles(Dice& dice, long n)
{
    // Index i holds the price of the i-th article appended (ART-1000+i), which the interventions
    // refer to as code(i + 1).
    std::vector<double> prices;
    lib::DBOPEN(true, Value(), "ARTICOLI", Value(), true, false);
    for (long i = 0; i < n; ++i) {
        addRecord([&] {
            const double price = cents(dice, 50000);
            putText("CODART", "ART-" + std::to_string(1000 + i));
            putText("DESCRIZ", std::string(dice.pick(kParts)) + " " + dice.pick(kMakers));
            put("PREZZO", Value::number(price, 8, 2));
            prices.push_back(price);
        });
    }
    storage::DBCLOSEAREA();
    return prices;
}

void addInterventions(Dice& dice, const DemoSize& size, const std::vector<double>& prices)
{
    // Dates fall within 2555 days from 1 January 2019.
    const std::int32_t first = xbase::dayNumber(2019, 1, 1);
    lib::DBOPEN(true, Value(), "INTERVENTI", Value(), true, false);
    for (long i = 0; i < size.interventions; ++i) {
        addRecord([&] {
            put("DATA", Value::date(first + static_cast<std::int32_t>(dice.below(2555))));
            // Client and machine codes run from 1 to the number of records created.
            putText("CLIENTE", code(1 + static_cast<long>(dice.below(static_cast<std::uint64_t>(size.clients)))));
            putText("MACCHINA", code(1 + static_cast<long>(dice.below(static_cast<std::uint64_t>(size.machines)))));
            putText("DESCRIZ", std::string(dice.pick(kWork)) + "\r\n" + dice.pick(kWork));
            // From 0 to 13 lines; the article fields beyond the drawn count stay empty.
            const int lines = static_cast<int>(dice.below(kArticleLines + 1));
            double total = 0;
            for (int l = 1; l <= lines; ++l) {
                // prices must not be empty, since below needs n of at least 1; fillDemo always
                // creates at least 20 articles when none are requested.
                const auto article = static_cast<std::size_t>(dice.below(prices.size()));
                const long pieces = 1 + static_cast<long>(dice.below(5));
                const std::string n = std::to_string(l);
                putText(("ARTIC" + n).c_str(), code(static_cast<long>(article) + 1));
                put(("PEZZI" + n).c_str(), Value::number(static_cast<double>(pieces), 3, 0));
                put(("PREZZ" + n).c_str(), Value::number(prices[article], 8, 2));
                total += static_cast<double>(pieces) * prices[article];
            }
            // Ranges: hours 0 to 8.00, labour 25 to 50.00 per hour, travel 0 to 2.00 hours at 20
            // to 30.00, km 0 to 199 at 0.30 to 0.60, difference 0 to 50.00.
            const double hours = cents(dice, 800);
            const double labour = 25 + cents(dice, 2500);
            const double travel = cents(dice, 200);
            const double travelPrice = 20 + cents(dice, 1000);
            const long km = static_cast<long>(dice.below(200));
            const double kmPrice = 0.3 + cents(dice, 30);
            const double difference = cents(dice, 5000);
            put("ORELAV", Value::number(hours, 5, 2));
            put("PRELAV", Value::number(labour, 5, 2));
            put("OREVIA", Value::number(travel, 5, 2));
            put("PREVIA", Value::number(travelPrice, 5, 2));
            put("KM", Value::number(static_cast<double>(km), 3, 0));
            put("PREKM", Value::number(kmPrice, 5, 2));
            put("DIFFER", Value::number(difference, 6, 2));
            // The total adds labour, travel, kilometres and difference to the article lines and is
            // rounded half up to cents only once, here.
            total += hours * labour + travel * travelPrice + static_cast<double>(km) * kmPrice + difference;
            put("TOTALE", Value::number(xbase::roundHalfUp(total, 2), 9, 2));
            if (dice.below(4) == 0) putText("NOTE", "Da ricontrollare alla prossima visita.");
        });
    }
    storage::DBCLOSEAREA();
}

}  // namespace

// The base is reduced modulo 10^10 and zero-padded to ten digits; digits at odd indexes are
// doubled, less 9 when over 9, and the check digit makes the sum a multiple of ten. For 1234567890
// the sum is 25 + 22 = 47, so the result is 12345678903.
std::string vatNumber(std::uint64_t base)
{
    std::string d = std::to_string(base % 10000000000ULL);
    d = std::string(10 - d.size(), '0') + d;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        int v = d[static_cast<std::size_t>(i)] - '0';
        if (i % 2 == 1) {
            v *= 2;
            if (v > 9) v -= 9;
        }
        sum += v;
    }
    return d + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A size of zero is derived from the interventions: with 50 interventions the archive gets 10
// clients, 5 machines and 20 articles, and with 1000 it gets 50, 20 and 40.
void fillDemo(const DemoSize& requested, std::uint64_t seed)
{
    DemoSize size = requested;
    if (size.clients == 0) size.clients = std::max(10L, size.interventions / 20);
    if (size.machines == 0) size.machines = std::max(5L, size.interventions / 50);
    if (size.articles == 0) size.articles = std::max(20L, size.interventions / 25);
    Dice dice(seed);
    // The tables are filled in this order from one Dice, and the article prices must exist before
    // the interventions that use them.
    addClients(dice, size.clients);
    addMachines(dice, size.machines);
    const std::vector<double> prices = addArticles(dice, size.articles);
    addInterventions(dice, size, prices);
}

}  // namespace app
