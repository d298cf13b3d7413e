"""What keys spell on the 2-set (dubeolsik) Hangul keyboard, as ibus-hangul and fcitx5-hangul
compose them (both through libhangul): the outside tests' model of the text a field must show.

    composer = Composer()
    committed = composer.keys("e", "k", "f", "r", "l")   # "달": 닭 re-split as ㅣ follows
    composer.preedit                                      # "기", still being composed

A key is an xdotool key name: a letter of the keyboard ("r", "R" with Shift), "BackSpace", or
anything else, which ends the syllable (space then types a space; any other key is the
field's business). keys() returns
what the engine commits; BackSpace with nothing composed is returned as "\\b" (the field deletes
the character before the cursor). spell(keys) gives the text a field ends with.

Rules, measured with ibus 1.5.27 + ibus-hangul 1.5.4 and fcitx5 5.0.21 + fcitx5-hangul 5.0.10
(libhangul 0.1.0, Debian 12), typing into a plain Qt edit field:
- Shift doubles ㄱ ㄷ ㅂ ㅅ ㅈ (R E Q T W) and gives ㅒ ㅖ (O P); other capitals are their
  lower-case jamo (K is ㅏ). Two consonants never double by typing: r r k is ㄱ가, r k r r k 각가.
- ㅗ+ㅏ ㅐ ㅣ, ㅜ+ㅓ ㅔ ㅣ and ㅡ+ㅣ combine; so do the finals ㄳ ㄵ ㄶ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅄ,
  also typed alone: q t is ㅄ, and a vowel then splits it (q t k is ㅂ사).
- A vowel after a final takes it (or the second half of a pair) as its initial: 닭+ㅣ is 달기.
- BackSpace takes back the last jamo typed into the syllable (닭 → 달, 과 → 고 → ㄱ → nothing).
- A vowel alone stays alone: k r is ㅏㄱ.
"""

import os

KEYBOARD = {
    "r": "ㄱ", "R": "ㄲ", "s": "ㄴ", "e": "ㄷ", "E": "ㄸ", "f": "ㄹ", "a": "ㅁ", "q": "ㅂ",
    "Q": "ㅃ", "t": "ㅅ", "T": "ㅆ", "d": "ㅇ", "w": "ㅈ", "W": "ㅉ", "c": "ㅊ", "z": "ㅋ",
    "x": "ㅌ", "v": "ㅍ", "g": "ㅎ",
    "k": "ㅏ", "o": "ㅐ", "O": "ㅒ", "i": "ㅑ", "j": "ㅓ", "p": "ㅔ", "P": "ㅖ", "u": "ㅕ",
    "h": "ㅗ", "y": "ㅛ", "n": "ㅜ", "b": "ㅠ", "m": "ㅡ", "l": "ㅣ",
}
INITIALS = "ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ"
VOWELS = "ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ"
FINALS = ["", *"ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ"]
VOWEL_PAIRS = {("ㅗ", "ㅏ"): "ㅘ", ("ㅗ", "ㅐ"): "ㅙ", ("ㅗ", "ㅣ"): "ㅚ", ("ㅜ", "ㅓ"): "ㅝ",
               ("ㅜ", "ㅔ"): "ㅞ", ("ㅜ", "ㅣ"): "ㅟ", ("ㅡ", "ㅣ"): "ㅢ"}
FINAL_PAIRS = {("ㄱ", "ㅅ"): "ㄳ", ("ㄴ", "ㅈ"): "ㄵ", ("ㄴ", "ㅎ"): "ㄶ", ("ㄹ", "ㄱ"): "ㄺ",
               ("ㄹ", "ㅁ"): "ㄻ", ("ㄹ", "ㅂ"): "ㄼ", ("ㄹ", "ㅅ"): "ㄽ", ("ㄹ", "ㅌ"): "ㄾ",
               ("ㄹ", "ㅍ"): "ㄿ", ("ㄹ", "ㅎ"): "ㅀ", ("ㅂ", "ㅅ"): "ㅄ"}
BACKSPACE = "\b"
TYPED = {"space": " "}  # other keys that end the syllable and then type into the field


def jamo(key):
    """The jamo a key types, or None for a key that is no letter of the keyboard."""
    if key in KEYBOARD:
        return KEYBOARD[key]
    if len(key) == 1 and key.isupper() and key.lower() in KEYBOARD:
        return KEYBOARD[key.lower()]
    return None


def syllable(initial, vowel, final):
    """The text of one syllable being composed: a whole syllable, or a lone jamo."""
    if initial and vowel:
        return chr(0xAC00 + (INITIALS.index(initial) * 21 + VOWELS.index(vowel)) * 28
                   + FINALS.index(final))
    return initial + vowel + final


class Composer:
    """One syllable being composed: a stack of its states, one per jamo typed into it, so that
    BackSpace takes back the last one."""

    def __init__(self):
        self.states = []  # (initial, vowel, final), the last one showing

    @property
    def preedit(self):
        return syllable(*self.states[-1]) if self.states else ""

    def end(self):
        """Ends the syllable; returns what it commits."""
        text = self.preedit
        self.states = []
        return text

    def keys(self, *keys):
        return "".join(self.key(key) for key in keys)

    def key(self, key):
        if key == "BackSpace":
            if self.states:
                self.states.pop()
                return ""
            return BACKSPACE
        letter = jamo(key)
        if letter is None:
            return self.end() + TYPED.get(key, "")
        return self._vowel(letter) if letter in VOWELS else self._consonant(letter)

    def _start(self, state):
        committed = self.end()
        self.states = [state]
        return committed

    def _consonant(self, c):
        initial, vowel, final = self.states[-1] if self.states else ("", "", "")
        if final:
            pair = FINAL_PAIRS.get((final, c))
            if pair:
                self.states.append((initial, vowel, pair))
                return ""
            return self._start((c, "", ""))
        if vowel and initial:
            if c in FINALS:
                self.states.append((initial, vowel, c))
                return ""
            return self._start((c, "", ""))
        pair = FINAL_PAIRS.get((initial, c)) if initial and not vowel else None
        if pair:  # two consonants alone that make a pair of finals show as that pair
            self.states.append(("", "", pair))
            return ""
        return self._start((c, "", ""))

    def _vowel(self, v):
        initial, vowel, final = self.states[-1] if self.states else ("", "", "")
        if final and not initial:  # a pair of consonants alone: the second takes the vowel
            first, second = next(halves for halves, pair in FINAL_PAIRS.items() if pair == final)
            self.states = [(first, "", "")]
            committed = self.end()
            self.states = [(second, "", ""), (second, v, "")]
            return committed
        if final:
            before = self.states[-2][2] if len(self.states) > 1 else ""
            if before:  # a pair of finals: its second half moves on
                moved = next(b for (a, b), pair in FINAL_PAIRS.items()
                             if a == before and pair == final)
                self.states[-1] = (initial, vowel, before)
            else:
                moved = final
                self.states[-1] = (initial, vowel, "")
            committed = self.end()
            self.states = [(moved, "", ""), (moved, v, "")]
            return committed
        if vowel:
            pair = VOWEL_PAIRS.get((vowel, v))
            if pair:
                self.states.append((initial, pair, ""))
                return ""
            return self._start(("", v, ""))
        if initial:
            self.states.append((initial, v, ""))
            return ""
        return self._start(("", v, ""))


def apply(text, committed):
    """The field's text after the engine committed this (BackSpace deleting before it)."""
    for char in committed:
        text = text[:-1] if char == BACKSPACE else text + char
    return text


def spell(keys, text=""):
    """The text a field holds once the keys are typed after text and the syllable ended."""
    composer = Composer()
    text = apply(text, composer.keys(*keys))
    return text + composer.end()


# The word lists of the Hanja dictionary that ibus-hangul and fcitx5-hangul read (libhangul).
HANJA_TABLE = "/usr/share/libhangul/hanja/hanja.txt"
_hanja = None


def hanja(word):
    """The Hanja the engines offer for a Hangul word, in the order of their candidate lists."""
    global _hanja
    if _hanja is None:
        _hanja = {}
        if os.path.exists(HANJA_TABLE):
            with open(HANJA_TABLE, encoding="utf-8") as table:
                for line in table:
                    if line.startswith("#") or line.count(":") < 2:
                        continue
                    key, value, _ = line.split(":", 2)
                    _hanja.setdefault(key, []).append(value)
    return _hanja.get(word, [])
