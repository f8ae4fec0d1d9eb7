// CNUVLexoraLexParseEngine: one run of the parse over a text, from a start or from a resume point.
#pragma once

#include <vector>

#include "editor/lexer/parse/NUVLexoraLexBlockList.h"
#include "editor/lexer/parse/NUVLexoraLexRunTable.h"
#include "editor/lexer/parse/NUVLexoraLexTextBlock.h"

class CEvent;
class CNUVLexoraTextIterator;
class CSyncObject;

namespace NUVLexoraLexAnalyser
{
// What a running parse reports as it goes (the text schema turns it into event 2).
class INUVLexoraLexParseObserver
{
public:
    virtual ~INUVLexoraLexParseObserver() = default;
    // A block was completed (closed). Called often: must be cheap. Return TRUE to ask the engine to
    // make the blocks found so far visible in the list (when it can) before OnProgress.
    virtual BOOL OnBlockCompleted(const NUV_LEX_BLOCKREC& rec) = 0;
    // After OnBlockCompleted returned TRUE; bFlushed tells whether the list now holds the blocks.
    virtual void OnProgress(const NUV_LEX_BLOCKREC& rec, BOOL bFlushed) = 0;
};

// Runs the class trees of a run table over the text of an iterator and puts the blocks it finds
// into a block list. The engine keeps the blocks it makes in a chain of its own and changes the
// list in a few short steps (under the data lock when one is given): when it re-joins the old
// blocks, when it reaches the end of the text or the last wanted row, and when an observer asks.
//
// One class trial loop per open block, without recursion (nesting is bounded by c_nMaxNesting):
// the block's skip tags, its end step, its children tried in order at the current position (only
// those whose first byte can match), its end step again; when nothing moved, the iterator goes to
// the next position where a tag of the block's active tags begins.
class CNUVLexoraLexParseEngine
{
public:
    // Blocks deeper than this are not started: their text stays in the enclosing block.
    static constexpr int c_nMaxNesting = 1000;
    // Blocks that may start at one position without consuming text there (classes that are always
    // on, started by class, taking a block over). Past it nothing more starts there without text,
    // so every scheme moves on: a parse makes at most this many blocks per character, plus those
    // that begin with a tag or a word.
    static constexpr int c_nMaxStillStarts = 64;

    struct SETUP
    {
        const CNUVLexoraLexRunTable* pTable = nullptr;
        CNUVLexoraTextIterator* pIter = nullptr;      // at the start position
        const CEvent* pBreak = nullptr;               // tested before each class trial and every 10 scanned characters
        CNUVLexoraLexBlockList* pList = nullptr;
        CSyncObject* pDataLock = nullptr;             // held while the list changes; may be null
        INUVLexoraLexParseObserver* pObserver = nullptr;
        int nLastRow = 0;                             // stop after this row (on-screen parses); 0: none
    };

    explicit CNUVLexoraLexParseEngine(const SETUP& setup);

    // Parses from the iterator's position. With nRootEntry >= 0 the list is empty and a block of
    // that root starts at the position. Otherwise arContext lists the blocks (list indices,
    // outermost first) that enclose the position and stay open, and the blocks from nReplaceFrom
    // on are replaced by what the parse finds; with bResync the parse stops as soon as it starts
    // a block that equals an old one in every respect that decides what follows, at or after
    // posResyncFrom, and keeps the old blocks from there on.
    // Returns nuvParseFinished (end of text, re-joined, or past nLastRow), nuvParseBreak, or
    // nuvParseError (a context that does not fit the run table); with nuvParseProgress when
    // anything was found.
    int Run(int nReplaceFrom, const std::vector<int>& arContext, int nRootEntry, BOOL bResync,
            const NUV_EDIT_POSITION& posResyncFrom);

    // Where the parse stopped.
    const NUV_EDIT_POSITION& GetStopPos() const { return m_posStop; }
    // The parse was broken off and its blocks were dropped (old blocks lay ahead).
    BOOL IsDiscarded() const { return m_bDiscarded; }
    // Blocks made by this run.
    int GetNewBlockCount() const { return m_nNewBlocks; }

private:
    enum NUV_PHASE
    {
        nuvPhaseTop,        // skip step, end step, then the children from the first
        nuvPhaseChildren,   // trying children from m_nSlot on
        nuvPhaseAfter       // end step again; when nothing moved, to the next event
    };
    struct FRAME
    {
        int nEntry;
        int nChain;                 // index in m_arChain, or -1
        int nList;                  // index in the list (a block that was there before), or -1
        NUV_EDIT_POSITION posStart;
        NUV_EDIT_POSITION posCreated;  // iterator position when the block started
        int nSlot;
        int nPhase;
        bool bConsumed;
        bool bPassFresh;            // no block started yet in the current pass over the children
        bool bParentConsumed = false;  // the parent's bConsumed before this block started
        bool bStepOne = false;      // a block holding nothing was taken back: on by one character, no scan
    };
    // The last block made (the tail of the blocks so far).
    struct TAIL
    {
        BOOL bValid = FALSE;
        NUV_LEX_BLOCKREC rec{};
        BOOL bInChain = FALSE;
        int nIndex = -1;
    };
    enum NUV_TRIAL
    {
        nuvTrialNone,
        nuvTrialStarted,
        nuvTrialToken,
        nuvTrialTakeOver
    };

    // Runs the frames' steps until the stack is empty or a step ends the parse.
    int Loop();
    // One step of the top frame in each phase. StepChildren and StepAfter return 0 to go on, else
    // the parse's result.
    void StepTop(FRAME& frame);
    int StepChildren(FRAME& frame);
    int StepAfter(FRAME& frame);
    // Tries child slot nSlot of frame F at the current position.
    int TryStart(FRAME& frame, int nChildEntry, NUV_LEX_BLOCKREC& rec);
    BOOL PreviousOK(const NUV_LEX_RUNCLASS& cls, const char* pText);
    // Blocks started at the current position without consuming text so far.
    int GetStillStarts() const;
    // Counts one more such start; FALSE when the position has had its share.
    BOOL TakeStillStart();
    // At the final line end that follows the text (or later): no block starts there.
    BOOL IsAtTextEnd() const;
    BOOL EndStep(FRAME& frame);
    // The top block ends without a character of its own: it is taken back as if it had never
    // started, its parent goes on with its next class and, when nothing else happens there, tries
    // its classes again one character on. FALSE when it cannot be taken back.
    BOOL DropEmpty();
    // Closes the top frame with the end; its parent goes on.
    void Complete(const NUV_EDIT_POSITION& posEnd, int nEndTagLen);
    // Closes every frame with the end of the text.
    void CloseAllAtEnd();
    // Moves to where the next tag of the entry's active tags begins. Returns 0, or nuvParseBreak,
    // or nuvParseFinished (past the last wanted row).
    int NextEvent(const NUV_LEX_RUNCLASS& cls);
    int NextEventByChar(const NUV_LEX_RUNCLASS& cls);
    void Advance(int nChars);
    void AdvanceBytes(const char* pText, int nBytes);
    int CountChars(const char* pText, int nBytes) const;
    const char* Text();
    int Avail() const;
    TAIL GetTail() const;
    BOOL IsBreak() const;
    NUV_LEX_BLOCKREC& FrameRec(FRAME& frame);
    // A new block was started: resync test, then it joins the chain. FALSE when the parse re-joined.
    BOOL Link(NUV_LEX_BLOCKREC& rec, int nEntry);
    void Notify(NUV_LEX_BLOCKREC rec);
    // Writes the chain into the list in place of the old blocks [m_nReplaceFrom, nTo).
    void Splice(int nTo, BOOL bOpenFramesStayOpen);
    BOOL Flush();
    // Stops at the break event: keeps what was found when no old blocks lie ahead, else drops it.
    int StopAtBreak();
    void AdvanceOld(const NUV_EDIT_POSITION& pos);

    SETUP m_setup;
    const CNUVLexoraLexRunTable& m_table;
    CNUVLexoraTextIterator* m_pIter;
    CNUVLexoraLexBlockList& m_list;
    std::vector<FRAME> m_arStack;
    std::vector<NUV_LEX_BLOCKREC> m_arChain;
    std::vector<std::pair<int, NUV_LEX_BLOCKREC>> m_arListWrites;   // blocks of the list closed by this parse
    int m_nReplaceFrom = 0;
    int m_nOld = 0;              // the first old block not passed yet
    int m_nMinPassedDepth = 0;
    BOOL m_bResync = FALSE;
    NUV_EDIT_POSITION m_posResyncFrom;
    int m_nCounter = 0;          // characters left to the end of the event tag the last scan stopped at
    NUV_EDIT_POSITION m_posStill;   // where the blocks counted by m_nStillStarts started
    int m_nStillStarts = 0;
    int m_nLookAhead = 64;
    BOOL m_bDbcs = FALSE;
    BOOL m_bDiscarded = FALSE;
    BOOL m_bRejoined = FALSE;
    int m_nNewBlocks = 0;
    NUV_EDIT_POSITION m_posStop;
    NUV_EDIT_POSITION m_posTextEnd;
};
}
