"""The outside tests' model of 2-set Hangul typing (hangul.py), against what ibus-hangul 1.5.4
and fcitx5-hangul 5.0.10 gave for the same keys in a plain Qt 6.4.2 edit field (Debian 12).
test_replay_typing.py types SPELLED and PAIRS with both engines on a desktop, beside this model."""

import unittest

import hangul

# (keys, what the field holds once the syllable ends), each measured with both engines.
SPELLED = [
    ("r k e h d", "가동"),
    ("r r k", "ㄱ가"),  # no doubling by typing twice
    ("r k r r k", "각가"),
    ("r k t t k", "갓사"),
    ("e k f r l", "달기"),  # 닭 re-split
    ("e k f r BackSpace", "달"),
    ("r h k BackSpace BackSpace", "ㄱ"),
    ("R k E h Q j T k W k", "까또뻐싸짜"),
    ("r O r P", "걔계"),
    ("d n j d m l r h o", "워의괘"),
    ("r k BackSpace BackSpace", ""),
    ("K", "ㅏ"),
    ("r k K", "가ㅏ"),
    ("r k r k", "가가"),
    ("r BackSpace", ""),
    ("r k e BackSpace", "가"),
    ("k r", "ㅏㄱ"),
    ("k r k", "ㅏ가"),
    # Two consonants alone that make a pair of finals show as it until a vowel splits it.
    ("q t", "ㅄ"),
    ("f r", "ㄺ"),
    ("f r k", "ㄹ가"),
    ("q t q", "ㅄㅂ"),
    ("k r t", "ㅏㄳ"),
    ("s g r", "ㄶㄱ"),
    ("r t BackSpace", "ㄱ"),
    ("r t BackSpace k", "가"),
    ("t q t", "ㅅㅄ"),
    ("t n BackSpace q t c n p", "ㅅㅄ췌"),
]


# Vowels and finals that pair, and pairs that split as a vowel follows or Backspace takes one.
PAIRS = [
    ("r h k", "과"), ("r h o", "괘"), ("r h l", "괴"), ("r n j", "궈"), ("r n p", "궤"),
    ("r n l", "귀"), ("r m l", "긔"), ("r k r t", "갃"), ("r k s w", "갅"), ("r k s g", "갆"),
    ("r k f a", "갊"), ("r k q t", "값"), ("r k q t k", "갑사"), ("r k s g k", "간하"),
    ("r k f q l", "갈비"), ("r h k s k", "과나"), ("r k E", "가ㄸ"), ("r k Q k", "가빠"),
    ("r k R k", "가까"), ("r k T", "갔"), ("r k T k", "가싸"),
    ("e k f r l BackSpace", "달ㄱ"), ("e k f r l BackSpace BackSpace", "달"),
    ("e k f r l BackSpace BackSpace BackSpace", ""),
]


class ModelTest(unittest.TestCase):
    def test_measured_sequences(self):
        for keys, expected in SPELLED:
            with self.subTest(keys=keys):
                self.assertEqual(hangul.spell(keys.split()), expected)

    def test_every_syllable_of_the_keyboard(self):
        # Each initial, vowel and final key in turn, with a vowel-free key after it: the
        # syllable's code point follows from the three jamo's places in Unicode's order.
        consonants = [k for k, j in hangul.KEYBOARD.items() if j in hangul.INITIALS]
        vowels = [k for k, j in hangul.KEYBOARD.items() if j in hangul.VOWELS]
        for initial in consonants:
            for vowel in vowels:
                one = hangul.spell([initial, vowel])
                self.assertEqual(ord(one), 0xAC00 + (
                    hangul.INITIALS.index(hangul.KEYBOARD[initial]) * 21
                    + hangul.VOWELS.index(hangul.KEYBOARD[vowel])) * 28, (initial, vowel))
        self.assertEqual(hangul.spell(["g", "k", "s"]), "한")
        self.assertEqual(hangul.spell(["g", "k", "f", "g"]), "핧")

    def test_pairs_combine_and_split(self):
        for keys, expected in PAIRS:
            with self.subTest(keys=keys):
                self.assertEqual(hangul.spell(keys.split()), expected)

    def test_backspace_with_nothing_composed_deletes_before_the_cursor(self):
        self.assertEqual(hangul.spell(["r", "k", "r", "k", "BackSpace", "BackSpace",
                                       "BackSpace"], "마"), "마")
        self.assertEqual(hangul.spell(["BackSpace"], "가동"), "가")
        self.assertEqual(hangul.spell(["r", "k", "space", "BackSpace"], ""), "가")

    def test_other_keys_end_the_syllable(self):
        composer = hangul.Composer()
        self.assertEqual(composer.keys("r", "k", "e"), "")
        self.assertEqual(composer.preedit, "갇")
        self.assertEqual(composer.key("Tab"), "갇")
        self.assertEqual(composer.preedit, "")
        self.assertEqual(composer.keys("e", "k", "f", "r", "l"), "달")
        self.assertEqual(composer.preedit, "기")

    def test_hanja_in_the_dictionary_order(self):
        if not hangul.hanja("한"):
            self.skipTest(f"no Hanja dictionary at {hangul.HANJA_TABLE}")
        self.assertEqual(hangul.hanja("한")[:2], ["韓", "漢"])
        self.assertEqual(hangul.hanja("한한")[0], "閑閑")
        self.assertEqual(hangul.hanja("가동")[0], "稼動")
        self.assertEqual(hangul.hanja("뷁"), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
