package com.rovix.game;

import java.util.Locale;

/** The device language as the short tag the game reads: "en", "ko", "zh-Hans", "zh-Hant", "hi-IN", … */
public final class LanguageTag {
    private LanguageTag() {}

    public static String of(Locale locale) {
        String language = locale.getLanguage();
        // Older platforms report these languages under their withdrawn codes.
        switch (language) {
        case "iw":
            return "he";
        case "in":
            return "id";
        case "ji":
            return "yi";
        case "no":
            return "nb";
        case "zh":
            return isTraditionalChinese(locale) ? "zh-Hant" : "zh-Hans";
        default:
            return language;
        }
    }

    private static boolean isTraditionalChinese(Locale locale) {
        if (!locale.getScript().isEmpty())
            return locale.getScript().equals("Hant");
        String country = locale.getCountry();
        return country.equals("TW") || country.equals("HK") || country.equals("MO");
    }
}
