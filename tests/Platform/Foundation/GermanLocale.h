#pragma once

// Switches the process to a German locale (decimal comma) for one test and back to "C" after.
// Machines without a generated de_DE locale get one built with localedef into a shared cache.
class GermanLocale final {
public:
    GermanLocale();
    ~GermanLocale();
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool isActive() const { return m_active; }

private:
    bool m_active = false;
};
