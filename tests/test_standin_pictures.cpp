// The stand-in back end's pictures keep up with the program: at every wait
// and at its end, each window's picture is what drawing it afresh gives,
// however the program nests, moves, deletes and makes again the
// compounds and shapes, a window's top compound included. The stand-in runs
// as a program runs it, over a socket for the commands and a pipe for the
// replies, and the test reads the pictures between commands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/standin_env.h"

namespace {

const std::string WAIT = "GEvent.getNextEvent(0)";
const std::string ACK = "result:___jbe___ack___";

// One run of the stand-in, named "t", in a folder of its own; its pictures
// go to the folder "pictures" there, or to the one given.
class LiveStandIn {
public:
    explicit LiveStandIn(const std::string& pictureFolder = "") {
        StandInFiles files = loneStandInFiles(folder, "");
        if (!pictureFolder.empty()) files.pictures = pictureFolder;
        std::vector<std::string> env = standInEnvironment(files);
        int commandEnds[2];
        int replyEnds[2];
        // Made closed on exec, so that a stand-in started later holds no
        // copy of this one's ends and this one sees its input end.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commandEnds) != 0 ||
            pipe2(replyEnds, O_CLOEXEC) != 0)
            std::abort();
        child = fork();
        if (child == 0) {
            dup2(commandEnds[1], STDIN_FILENO);
            dup2(replyEnds[1], STDOUT_FILENO);
            for (int fd : {commandEnds[0], commandEnds[1], replyEnds[0], replyEnds[1]}) close(fd);
            execStandIn(folder.path(), env);
        }
        close(commandEnds[1]);
        close(replyEnds[1]);
        commands = commandEnds[0];
        replies = replyEnds[0];
    }
    ~LiveStandIn() { end(); }
    LiveStandIn(const LiveStandIn&) = delete;
    LiveStandIn& operator=(const LiveStandIn&) = delete;

    // Sends the command line; false when the stand-in no longer reads.
    bool say(const std::string& line) {
        std::string bytes = line + "\n";
        for (std::size_t at = 0; at < bytes.size();) {
            ssize_t count = send(commands, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (count <= 0) return false;
            at += static_cast<std::size_t>(count);
        }
        return true;
    }

    // Asks for an event and reads the replies up to the acknowledgement, by
    // which the stand-in has written its pictures; false when it ended
    // first, or said nothing for a minute.
    bool wait() {
        if (!say(WAIT)) return false;
        while (true) {
            std::string::size_type lineEnd = received.find('\n');
            if (lineEnd != std::string::npos) {
                std::string line = received.substr(0, lineEnd);
                received.erase(0, lineEnd + 1);
                if (line == ACK) return true;
                continue;
            }
            pollfd ready = {replies, POLLIN, 0};
            char buffer[4096];
            if (poll(&ready, 1, 60000) != 1) return false;
            ssize_t count = read(replies, buffer, sizeof buffer);
            if (count <= 0) return false;
            received.append(buffer, static_cast<std::size_t>(count));
        }
    }

    // Ends the stand-in's input and waits for it to end; its exit status,
    // or -1 when a signal ended it.
    int end() {
        if (child <= 0) return exitStatus;
        close(commands);
        close(replies);
        int status = 0;
        waitpid(child, &status, 0);
        child = 0;
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitStatus;
    }

    // The picture of the program's window with that number, from 1, as last
    // written; "" before it is written.
    std::string picture(int number) const {
        return ScratchFolder::read(folder.file("pictures/t-window-" + std::to_string(number) + ".svg"));
    }

    // Puts a mark in place of the picture of the window with that number,
    // which stays there until the stand-in writes the picture again.
    void markPicture(int number) const {
        folder.write("pictures/t-window-" + std::to_string(number) + ".svg", MARK);
    }

    static constexpr const char* MARK = "not written again";

    // What the stand-in's console has shown.
    std::string console() const { return ScratchFolder::read(folder.file("console")); }

private:
    ScratchFolder folder{"standin-pictures"};
    pid_t child = 0;
    int commands = -1;
    int replies = -1;
    int exitStatus = -1;
    std::string received;
};

// The id of the window with the number, which counts the windows made.
std::string windowId(int number) {
    return "0xa" + std::to_string(number);
}

std::string afterTheEnd(const std::vector<std::string>& lines) {
    LiveStandIn standIn;
    for (const std::string& line : lines) {
        if (!(line == WAIT ? standIn.wait() : standIn.say(line)))
            ADD_FAILURE() << "the stand-in ended at " << line;
    }
    EXPECT_EQ(standIn.end(), 0);
    return standIn.picture(1);
}

bool draws(const std::string& picture, const std::string& rect) {
    return picture.find("<rect width=\"" + rect + "\"") != std::string::npos;
}

}  // namespace

// A window's top compound put into another compound, deleted there, and a
// shape made under the id of a window's deleted top compound: the picture
// at the end shows what the program last did.
TEST(StandInPictures, TheEndShowsWhatTheProgramDidWhereverTheTopLies) {
    const std::vector<std::string> start = {
        R"(GCompound.create("0x1"))",         R"(GWindow.create("0x2", 100, 100, "0x1"))",
        R"(GWindow.setVisible("0x2", true))", R"(GRect.create("0x10", 16, 5))",
        R"(GCompound.add("0x1", "0x10"))",    WAIT,
    };
    std::vector<std::string> nested = start;
    nested.insert(nested.end(), {R"(GCompound.create("0x3"))", R"(GCompound.add("0x3", "0x1"))",
                                 R"(GObject.setSize("0x10", 44, 5))", R"(GRect.create("0x11", 30, 5))",
                                 R"(GCompound.add("0x1", "0x11"))", WAIT});
    std::string picture = afterTheEnd(nested);
    EXPECT_TRUE(draws(picture, "44")) << picture;
    EXPECT_TRUE(draws(picture, "30")) << picture;
    EXPECT_FALSE(draws(picture, "16")) << picture;

    std::vector<std::string> deleted = start;
    deleted.insert(deleted.end(), {R"(GCompound.create("0x3"))", R"(GCompound.add("0x3", "0x1"))", WAIT,
                                   R"(GObject.delete("0x1"))"});
    EXPECT_FALSE(draws(afterTheEnd(deleted), "16"));

    std::vector<std::string> remade = start;
    remade.insert(remade.end(), {R"(GObject.delete("0x1"))", WAIT, R"(GRect.create("0x1", 25, 5))"});
    picture = afterTheEnd(remade);
    EXPECT_TRUE(draws(picture, "25")) << picture;
    EXPECT_FALSE(draws(picture, "16")) << picture;
}

// A picture is written only when it would differ from the one written
// last: a repaint or a wait after nothing changed, or after changes that
// leave the window as it stands, writes nothing; one after a change that
// shows writes it.
TEST(StandInPictures, APictureThatWouldBeTheSameIsNotWrittenAgain) {
    LiveStandIn standIn;
    for (const char* line : {
             R"(GCompound.create("0x1"))",
             R"(GWindow.create("0xa1", 100, 80, "0x1"))",
             R"(GWindow.setVisible("0xa1", true))",
             R"(GWindow.setTitle("0xa1", "Still"))",
             R"(GRect.create("0x10", 20, 10))",
             R"(GCompound.add("0x1", "0x10"))",
             R"(GBufferedImage.create("0x11", 0, 0, 4, 4, 255))",
             R"(GCompound.add("0x1", "0x11"))",
             R"(GCheckBox.create("0x12", "Fast"))",
             R"(GWindow.addToRegion("0xa1", "0x12", "SOUTH"))",
         }) {
        ASSERT_TRUE(standIn.say(line)) << line;
    }
    ASSERT_TRUE(standIn.wait());
    ASSERT_NE(standIn.picture(1).find("<rect width=\"20\""), std::string::npos);

    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool written;
    };
    const std::string REPAINT = R"(GWindow.repaint("0xa1"))";
    const Case cases[] = {
        {"repaints of an unchanged window", {REPAINT, REPAINT, REPAINT}, false},
        {"a shape moved to where it stands", {R"(GObject.setLocation("0x10", 0, 0))", REPAINT}, false},
        {"a shape moved", {R"(GObject.setLocation("0x10", 5, 0))", REPAINT}, true},
        {"a shape moved back, then a wait", {R"(GObject.setLocation("0x10", 0, 0))"}, true},
        {"the title it has", {R"(GWindow.setTitle("0xa1", "Still"))", REPAINT}, false},
        {"another title", {R"(GWindow.setTitle("0xa1", "Moving"))", REPAINT}, true},
        {"a pixel painted its own colour", {R"(GBufferedImage.setRGB("0x11", 1, 1, 255))", REPAINT}, false},
        {"a pixel painted another colour", {R"(GBufferedImage.setRGB("0x11", 1, 1, 0))", REPAINT}, true},
        {"a check box set as it is", {R"(GCheckBox.setSelected("0x12", false))", REPAINT}, false},
        {"a check box ticked", {R"(GCheckBox.setSelected("0x12", true))", REPAINT}, true},
        {"a shape made and deleted unseen",
         {R"(GOval.create("0x13", 5, 5))", R"(GObject.delete("0x13"))"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standIn.markPicture(1);
        for (const std::string& line : c.lines) ASSERT_TRUE(standIn.say(line)) << line;
        ASSERT_TRUE(standIn.wait());
        EXPECT_EQ(standIn.picture(1) != LiveStandIn::MARK, c.written);
    }
    EXPECT_EQ(standIn.end(), 0);
}

// Runs of one program that share a folder at the same time keep pages of
// their own, and each names its own on the terminal; a run started after
// one ended takes its names again.
TEST(StandInPictures, RunsOfOneProgramInOneFolderKeepTheirOwnPages) {
    ScratchFolder shared("standin-runs");
    auto show = [&](LiveStandIn& run, const std::string& width) {
        for (const std::string& line :
             {std::string(R"(GCompound.create("0x1"))"),
              std::string(R"(GWindow.create("0xa1", 100, 80, "0x1"))"),
              std::string(R"(GWindow.setVisible("0xa1", true))"), R"(GRect.create("0x10", )" + width + ", 5)",
              std::string(R"(GCompound.add("0x1", "0x10"))")}) {
            EXPECT_TRUE(run.say(line)) << line;
        }
        EXPECT_TRUE(run.wait());
    };
    auto file = [&](const std::string& name) { return ScratchFolder::read(shared.file(name)); };
    const std::string ENDED = "The program has ended.";

    LiveStandIn first(shared.path());
    LiveStandIn second(shared.path());
    show(first, "11");
    show(second, "22");
    EXPECT_TRUE(draws(file("t-window-1.svg"), "11"));
    EXPECT_TRUE(draws(file("t-run2-window-1.svg"), "22"));
    EXPECT_NE(first.console().find("\n  " + shared.file("t-window-1.html") + "\n"), std::string::npos)
        << first.console();
    EXPECT_NE(second.console().find("\n  " + shared.file("t-run2-window-1.html") + "\n"), std::string::npos)
        << second.console();

    EXPECT_EQ(first.end(), 0);
    EXPECT_NE(file("t-window-1.html").find(ENDED), std::string::npos);
    EXPECT_EQ(file("t-run2-window-1.html").find(ENDED), std::string::npos);

    LiveStandIn third(shared.path());
    show(third, "33");
    EXPECT_TRUE(draws(file("t-window-1.svg"), "33"));
    EXPECT_EQ(file("t-window-1.html").find(ENDED), std::string::npos);
    EXPECT_TRUE(draws(file("t-run2-window-1.svg"), "22"));
    EXPECT_EQ(second.end(), 0);
    EXPECT_EQ(third.end(), 0);
    EXPECT_EQ(file("t-run3-window-1.svg"), "");
}

namespace {

// A random program of compound, shape and window commands, with waits
// among them: every line is one the stand-in takes, since only live ids are
// named. Programs that share a stand-in are told apart by their number,
// which their objects' ids begin with, and number their windows on from
// those made before them.
class RandomProgram {
public:
    RandomProgram(std::uint32_t seed, int number, int windowsBefore)
        : random(seed), prefix("0x" + std::to_string(number)), windowsMade(windowsBefore) {
        make("GCompound.create", true);
        openWindow();
        for (int step = 0; step < STEPS; step++) takeAStep();
    }

    std::vector<std::string> lines;

private:
    static const int STEPS = 60;
    static const int IDS = 10;
    static const int WINDOWS = 3;

    std::mt19937 random;
    std::string prefix;
    int windowsMade;
    int windowsLeft = WINDOWS;
    std::vector<std::string> openWindows;  // by id, in the order opened
    std::map<std::string, bool> live;      // every live object, and whether it is a compound

    int below(int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); }
    std::string number() { return std::to_string(below(60)); }

    std::string anyOf(bool compoundsOnly) {
        std::vector<std::string> ids;
        for (const auto& entry : live) {
            if (entry.second || !compoundsOnly) ids.push_back(entry.first);
        }
        return ids.empty() ? "" : ids[static_cast<std::size_t>(below(static_cast<int>(ids.size())))];
    }

    void say(const std::string& head, const std::vector<std::string>& operands) {
        std::string line = head + "(";
        for (std::size_t i = 0; i < operands.size(); i++) line += (i == 0 ? "" : ", ") + operands[i];
        lines.push_back(line + ")");
    }

    static std::string quoted(const std::string& id) { return "\"" + id + "\""; }

    // An object made under one of a few ids, live or not, so that ids come
    // back: a deleted top's among them.
    void make(const std::string& head, bool compound) {
        std::string id = prefix + std::to_string(10 + below(IDS));
        std::vector<std::string> operands = {quoted(id)};
        if (!compound) operands.insert(operands.end(), {number(), number()});
        say(head, operands);
        live[id] = compound;
    }

    void openWindow() {
        std::string top = anyOf(true);
        if (top.empty() || windowsLeft == 0) return;
        windowsLeft--;
        std::string id = windowId(++windowsMade);
        say("GWindow.create", {quoted(id), "100", "80", quoted(top)});
        say("GWindow.setVisible", {quoted(id), "true"});
        openWindows.push_back(id);
    }

    void onObject(const std::string& head, const std::vector<std::string>& values = {}) {
        std::string id = anyOf(false);
        if (id.empty()) return;
        std::vector<std::string> operands = {quoted(id)};
        operands.insert(operands.end(), values.begin(), values.end());
        say(head, operands);
    }

    void takeAStep() {
        switch (below(16)) {
        case 0: make("GCompound.create", true); break;
        case 1: make("GRect.create", false); break;
        case 2: make("GOval.create", false); break;
        case 3:
        case 4:
        case 5: {
            // Into a compound: a first add, a move from another compound,
            // or a nest of compounds, window tops among them.
            std::string compound = anyOf(true);
            std::string child = anyOf(false);
            if (!compound.empty()) say("GCompound.add", {quoted(compound), quoted(child)});
            break;
        }
        case 6: onObject("GObject.remove"); break;
        case 7: {
            std::string id = anyOf(false);
            if (id.empty()) break;
            say("GObject.delete", {quoted(id)});
            live.erase(id);
            break;
        }
        case 8: onObject("GObject.setLocation", {number(), number()}); break;
        case 9: onObject("GObject.setSize", {number(), number()}); break;
        case 10: onObject("GObject.setVisible", {below(3) == 0 ? "false" : "true"}); break;
        case 11: onObject(below(2) == 0 ? "GObject.sendToFront" : "GObject.sendToBack"); break;
        case 12: openWindow(); break;
        case 13:
            if (!openWindows.empty() && below(4) == 0) {
                say("GWindow.close", {quoted(openWindows.back())});
                openWindows.pop_back();
            }
            break;
        default: lines.push_back(WAIT);
        }
    }
};

// The programs played to one stand-in, and the pictures of the windows
// they made, by number from 1.
class Player {
public:
    // Plays the lines; false, with the failure added, when the stand-in
    // ended before the end of the lines.
    bool play(const std::vector<std::string>& lines, const std::function<void(std::size_t at)>& atEachWait) {
        for (std::size_t at = 0; at < lines.size(); at++) {
            const std::string& line = lines[at];
            if (line.compare(0, 15, "GWindow.create(") == 0) made++;
            if (!(line == WAIT ? standIn.wait() : standIn.say(line))) {
                ADD_FAILURE() << "the stand-in ended at line " << at + 1;
                return false;
            }
            if (line == WAIT) atEachWait(at);
        }
        return true;
    }

    // Plays the lines without their waits, then waits once: each window's
    // picture is then drawn once, from what the lines left, or as the window
    // was when it closed. False, with the failure added, when the stand-in
    // ended first.
    bool playAtOnce(const std::vector<std::string>& lines) {
        std::string unwaited;
        for (const std::string& line : lines) {
            if (line == WAIT) continue;
            if (line.compare(0, 15, "GWindow.create(") == 0) made++;
            unwaited += line + "\n";
        }
        if (!unwaited.empty()) unwaited.pop_back();  // say ends the last line
        if ((unwaited.empty() || standIn.say(unwaited)) && standIn.wait()) return true;
        ADD_FAILURE() << "the stand-in ended before the end of the lines";
        return false;
    }

    // The windows made from the one numbered first on hidden and shown again,
    // which draws each afresh from the scene (a closed one ignores it), and
    // their pictures once that is done; empty when the stand-in ended.
    std::vector<std::string> shownAgain(int first) {
        for (int number = first; number <= made; number++) {
            for (const char* visible : {"false", "true"}) {
                if (!standIn.say("GWindow.setVisible(\"" + windowId(number) + "\", " + visible + ")"))
                    return {};
            }
        }
        return standIn.wait() ? pictures(first) : std::vector<std::string>();
    }

    std::vector<std::string> pictures(int first) const {
        std::vector<std::string> all;
        for (int number = first; number <= made; number++) all.push_back(standIn.picture(number));
        return all;
    }

    int windowsMade() const { return made; }
    int end() { return standIn.end(); }

private:
    LiveStandIn standIn;
    int made = 0;
};

std::string listing(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && i < lines.size(); i++) text += "  " + lines[i] + "\n";
    return text;
}

}  // namespace

// Random programs from a fixed set of seeds, ten to a stand-in: after each
// wait, the windows' pictures equal those that the windows hidden and shown
// again then write; after the end, those that a second stand-in draws once,
// from scratch, when it is given the same lines without their waits.
TEST(StandInPictures, AfterEachWaitAndTheEndEveryPictureIsDrawnAfresh) {
    const std::uint32_t STAND_INS = 10;
    const std::uint32_t PROGRAMS = 10;  // to each stand-in
    for (std::uint32_t standInNumber = 0; standInNumber < STAND_INS; standInNumber++) {
        std::vector<std::vector<std::string>> programs;
        std::vector<std::uint32_t> seeds;
        std::vector<int> firstWindows;
        bool agreed = true;
        Player checked;
        for (std::uint32_t k = 0; k < PROGRAMS && agreed; k++) {
            std::uint32_t seed = standInNumber * PROGRAMS + k + 1;
            int first = checked.windowsMade() + 1;
            programs.push_back(RandomProgram(seed, static_cast<int>(k + 1), first - 1).lines);
            seeds.push_back(seed);
            firstWindows.push_back(first);
            const std::vector<std::string>& lines = programs.back();
            ASSERT_TRUE(checked.play(lines,
                                     [&](std::size_t at) {
                                         if (!agreed) return;
                                         std::vector<std::string> waited = checked.pictures(first);
                                         agreed = waited == checked.shownAgain(first);
                                         EXPECT_TRUE(agreed)
                                             << "seed " << seed
                                             << ", a picture differs from one drawn afresh after:\n"
                                             << listing(lines, at + 1);
                                     }))
                << "seed " << seed;
        }
        if (!agreed) return;
        ASSERT_EQ(checked.end(), 0) << "seeds from " << seeds.front();
        std::vector<std::string> ended = checked.pictures(1);

        Player fresh;
        std::vector<std::string> all;
        for (const std::vector<std::string>& lines : programs)
            all.insert(all.end(), lines.begin(), lines.end());
        ASSERT_TRUE(fresh.playAtOnce(all)) << "seeds from " << seeds.front();
        std::vector<std::string> fromScratch = fresh.pictures(1);
        ASSERT_EQ(ended.size(), fromScratch.size()) << "seeds from " << seeds.front();
        for (std::size_t k = programs.size(); k-- > 0;) {
            auto from = static_cast<std::size_t>(firstWindows[k] - 1);
            bool same = std::equal(ended.begin() + from, ended.end(), fromScratch.begin() + from);
            // One program that fails is shown, not every one.
            ASSERT_TRUE(same) << "seed " << seeds[k]
                              << ", a picture at the end differs from one drawn from scratch after:\n"
                              << listing(programs[k], programs[k].size());
            ended.resize(from);
        }
    }
}
