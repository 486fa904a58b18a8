// Whole runs with both standard streams redirected, compared byte for byte.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/run_korv.hpp"

namespace korv {
namespace {

using testing::RunKorv;

// The fault location is two groups of four hexadecimal digits; the tests take
// it as it comes and compare the rest exactly.
std::string MaskLocation(const std::string& text) {
  return std::regex_replace(text, std::regex(" at address [0-9A-F]{4}:[0-9A-F]{4}"),
                            " at address ????:????");
}

// One whole run: what is fed to korv and all it must write back.
struct Dialogue {
  // Also the last part of the test's name, so it must be unique and hold only letters, digits and
  // underscores, as GoogleTest demands.
  const char* name;
  // A carriage return ends each answer; a line feed after it adds nothing to the output.
  std::string input;
  // Holds the echoed answers too, and question marks wherever an address is printed, since the
  // run's output is masked before it is compared.
  std::string output;
};

// The echo of the answers 3, 3, 4, 5: the first is the number of piles, the rest their sizes. An
// answer ended by a bare CR is echoed with CR LF.
const std::string kEntry345 =
    "Piles: ? 3\r\n"
    "How many matches, pile 1 should have?\r\n? 3\r\n"
    "How many matches, pile 2 should have?\r\n? 4\r\n"
    "How many matches, pile 3 should have?\r\n? 5\r\n";
// The exclusive or of 3, 4 and 5 is 2, and 3 xor 2 is 1, so pile 1 must go from 3 to 1: remove 2.
// The double spaces around the numbers count, as does the missing space at the start, which the
// losing line has.
const std::string kWin345 = "From pile  1  remove  2  matches. ----I'm winning.....\r\n";
// Has no line end of its own, because the answer is echoed right behind it; each case adds that
// echo, such as "1\r\n".
const std::string kStop = "\r\n\r\nPress 1 to stop? ";
// The leading line end closes the question left open. Input cut off within a line is not echoed:
// "12" without a CR gives only the prompt and then this message.
const std::string kEndOfInput =
    "\r\nInput past end of file in module KORV     at address ????:????\r\n";

// GoogleTest finds this by the type's namespace, so it must stay beside Dialogue; a failure then
// shows the case by its name instead of its fields.
void PrintTo(const Dialogue& dialogue, std::ostream* out) { *out << dialogue.name; }

class PipeDialogue : public ::testing::TestWithParam<Dialogue> {};

TEST_P(PipeDialogue, WritesExactlyTheseBytes) {
  const Dialogue& dialogue = GetParam();
  // The whole input is handed over at once, so it must answer every question up to the stop, the
  // break or the end of input.
  const auto run = RunKorv(dialogue.input);
  // A run that timed out ends the test here, before its status and output are compared.
  ASSERT_FALSE(run.timedOut);
  // Holds for the break and the end of input as well as for the stop answer.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(MaskLocation(run.output), dialogue.output);
}

// The address an end of input is reported at is the same in every version:
// a dialogue's last line is part of what users compare.
TEST(EndOfInput, IsReportedAtTheSameAddressInEveryVersion) {
  // Answers the number of piles and the first size, then ends at the question for pile 2, as the
  // case end_of_input_mid_dialogue does.
  const auto run = RunKorv("3\r3\r");
  ASSERT_FALSE(run.timedOut);
  // Compared without MaskLocation, so a changed address fails here while the masked cases still
  // pass.
  EXPECT_TRUE(run.output.ends_with(
      "\r\nInput past end of file in module KORV     at address BE37:00C5\r\n"))
      << run.output;
}

// Each case must bring its run to an end, mostly by answering 1 at the stop question. A count of
// -1 goes straight to that question without advice, which makes it the short way out after a
// refusal. A refused count repeats "Piles: ? ", a refused size only "? ". For 2.7 piles of 1 and
// 2, two sizes are asked; 1 xor 2 is 3 and 2 xor 3 is 1, so the advice takes 1 from pile 2. The
// function at the end turns the case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Runs, PipeDialogue,
    ::testing::Values(
        Dialogue{"winning_turn", "3\r3\r4\r5\r1\r", kEntry345 + kWin345 + kStop + "1\r\n"},
        Dialogue{"line_feeds_are_ignored", "3\r\n3\r\n4\r\n5\r\n1\r\n",
                 kEntry345 + kWin345 + kStop + "1\r\n"},
        Dialogue{"losing_turn", "3\r1\r2\r3\r1\r",
                 "Piles: ? 3\r\n"
                 "How many matches, pile 1 should have?\r\n? 1\r\n"
                 "How many matches, pile 2 should have?\r\n? 2\r\n"
                 "How many matches, pile 3 should have?\r\n? 3\r\n"
                 " From pile  1  remove  1  matches. ----I'm losing.....\r\n" +
                     kStop + "1\r\n"},
        Dialogue{"two_turns", "3\r3\r4\r5\r0\r1\r7\r1\r",
                 kEntry345 + kWin345 + kStop + "0\r\n" +
                     "Piles: ? 1\r\nHow many matches, pile 1 should have?\r\n? 7\r\n"
                     "From pile  1  remove  7  matches. ----I'm winning.....\r\n" +
                     kStop + "1\r\n"},
        Dialogue{"no_piles", "0\r1\r",
                 "Piles: ? 0\r\n From pile  0  remove  0  matches. ----I'm losing.....\r\n" +
                     kStop + "1\r\n"},
        Dialogue{"stray_text", "abc\r0\r1\r",
                 "Piles: ? abc\r\n\r\nRedo from start\r\nPiles: ? 0\r\n"
                 " From pile  0  remove  0  matches. ----I'm losing.....\r\n" +
                     kStop + "1\r\n"},
        Dialogue{"overflow", "1E40\r-1\r1\r",
                 "Piles: ? 1E40\r\n\r\nOverflow\r\nRedo from start\r\nPiles: ? -1\r\n" + kStop +
                     "1\r\n"},
        Dialogue{"type_mismatch", "3.5%\r-1\r1\r",
                 "Piles: ? 3.5%\r\n\r\nType mismatch\r\nRedo from start\r\nPiles: ? -1\r\n" +
                     kStop + "1\r\n"},
        Dialogue{"too_many_piles", "51\r-1\r1\r",
                 "Piles: ? 51\r\n\r\nAt most 50 piles\r\nRedo from start\r\nPiles: ? -1\r\n" +
                     kStop + "1\r\n"},
        Dialogue{"pile_size_out_of_range", "1\r51\r2.5\r-1\r7\r1\r",
                 "Piles: ? 1\r\nHow many matches, pile 1 should have?\r\n"
                 "? 51\r\n\r\nA pile holds 0 to 50 matches\r\nRedo from start\r\n"
                 "? 2.5\r\n\r\nA pile holds 0 to 50 matches\r\nRedo from start\r\n"
                 "? -1\r\n\r\nA pile holds 0 to 50 matches\r\nRedo from start\r\n"
                 "? 7\r\nFrom pile  1  remove  7  matches. ----I'm winning.....\r\n" +
                     kStop + "1\r\n"},
        // A fractional number of piles: as many questions as its whole part,
        // and a position of zero parity then gets no advice line at all.
        Dialogue{"a_fractional_pile_count_is_cut_to_its_whole_part", "2.7\r1\r2\r1\r",
                 "Piles: ? 2.7\r\n"
                 "How many matches, pile 1 should have?\r\n? 1\r\n"
                 "How many matches, pile 2 should have?\r\n? 2\r\n"
                 "From pile  2  remove  1  matches. ----I'm winning.....\r\n" +
                     kStop + "1\r\n"},
        Dialogue{"three_and_a_half_piles_are_three", "3.5\r1\r1\r1\r1\r",
                 "Piles: ? 3.5\r\n"
                 "How many matches, pile 1 should have?\r\n? 1\r\n"
                 "How many matches, pile 2 should have?\r\n? 1\r\n"
                 "How many matches, pile 3 should have?\r\n? 1\r\n"
                 "From pile  1  remove  1  matches. ----I'm winning.....\r\n"
                 "From pile  2  remove  1  matches. ----I'm winning.....\r\n"
                 "From pile  3  remove  1  matches. ----I'm winning.....\r\n" +
                     kStop + "1\r\n"},
        Dialogue{"a_fractional_pile_count_at_zero_parity_gives_no_advice", "2.5\r1\r1\r1\r",
                 "Piles: ? 2.5\r\n"
                 "How many matches, pile 1 should have?\r\n? 1\r\n"
                 "How many matches, pile 2 should have?\r\n? 1\r\n" +
                     kStop + "1\r\n"},
        // What is not one number is refused without a name for the fault.
        Dialogue{"a_list_is_refused_unnamed", "1,2\r-1\r1\r",
                 "Piles: ? 1,2\r\n\r\nRedo from start\r\nPiles: ? -1\r\n" + kStop + "1\r\n"},
        // At the stop question a word is refused and the question asked again;
        // Enter alone is 0, a new position.
        Dialogue{"a_word_at_the_stop_question_asks_it_again", "-1\rno\r1\r",
                 "Piles: ? -1\r\n" + kStop + "no\r\n\r\nRedo from start\r\nPress 1 to stop? 1\r\n"},
        Dialogue{"enter_alone_at_the_stop_question_is_a_new_position", "-1\r\r-1\r1\r",
                 "Piles: ? -1\r\n" + kStop + "\r\nPiles: ? -1\r\n" + kStop + "1\r\n"},
        Dialogue{"stop_only_on_exactly_one", "-1\r1.0000001\r-1\r1\r",
                 "Piles: ? -1\r\n" + kStop + "1.0000001\r\nPiles: ? -1\r\n" + kStop + "1\r\n"},
        Dialogue{"break_while_typing", "12\x03", "Piles: ? *Break*"},
        Dialogue{"backspace_edits_the_line", "2\b-1\r1\r", "Piles: ? -1\r\n" + kStop + "1\r\n"},
        Dialogue{"end_of_input_mid_dialogue", "3\r3\r", "Piles: ? 3\r\n"
                                                        "How many matches, pile 1 should have?\r\n"
                                                        "? 3\r\n"
                                                        "How many matches, pile 2 should have?\r\n"
                                                        "? " + kEndOfInput},
        Dialogue{"end_of_input_at_once", "", "Piles: ? " + kEndOfInput},
        Dialogue{"end_of_input_in_a_partial_line", "12", "Piles: ? " + kEndOfInput}),
    [](const ::testing::TestParamInfo<Dialogue>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korv
