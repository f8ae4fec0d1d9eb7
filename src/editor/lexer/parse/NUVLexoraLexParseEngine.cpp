/*
 * Parses text into nested blocks, keeping a stack of frames (one per open block) that Loop steps
 * through three phases: top, children and after, with no recursion. New blocks collect in a
 * private chain. Closings of blocks that were already in the list are buffered in m_arListWrites.
 * Splice writes both into the list under the data lock, in place of the old blocks from
 * m_nReplaceFrom on. In a resync run, Link compares each new block with the old blocks that
 * AdvanceOld walks past, and stops the parse once it re-joins them. Run resets all per-run state,
 * so it must come before every other step.
 */
#include "editor/lexer/parse/NUVLexoraLexParseEngine.h"

#include <algorithm>
#include <climits>

#include "editor/text/NUVLexoraTextIterator.h"
#include "framework/base/Event.h"
#include "framework/base/SyncObject.h"

namespace NUVLexoraLexAnalyser
{
namespace
{
// Characters scanned between two tests of the break event.
constexpr int c_nBreakTestChars = 10;
// Blocks the chain collects before a long parse hands them to the list.
constexpr size_t c_nFlushBlocks = 65536;
// A chain that reaches this many blocks is given room for c_nFlushBlocks more at once.
constexpr size_t c_nChainReserveAt = 4096;
// Bytes a scan looks at per step of its fast path.
constexpr int c_nScanChunk = 16384;

// Linear search by value, so a duplicate id in the list changes nothing.
BOOL IsInNames(const std::vector<int>& arNames, int nNameId)
{
    return std::find(arNames.begin(), arNames.end(), nNameId) != arNames.end();
}
}

CNUVLexoraLexParseEngine::CNUVLexoraLexParseEngine(const SETUP& setup)
    : m_setup(setup), m_table(*setup.pTable), m_pIter(setup.pIter), m_list(*setup.pList)
{
    // Eight bytes of margin over the longest look-ahead the table needs, kept within 64..4096: a
    // maximum of 100 gives 108, 10 gives 64 and 5000 gives 4096.
    m_nLookAhead = std::clamp(m_table.GetMaxLookAhead() + 8, 64, 4096);
    const NUV_LEX_CHARTABLES& tables = *NUVLexGetCharTables();
    // One lead byte anywhere in the table switches counting and scanning to the
    // character-by-character paths.
    for (int i = 0; i < 256; i++)
        m_bDbcs = m_bDbcs || tables.arLeadByte[i];
}

BOOL CNUVLexoraLexParseEngine::IsBreak() const
{
    // Without a break event the parse never breaks off.
    return m_setup.pBreak && m_setup.pBreak->IsSignalled();
}

const char* CNUVLexoraLexParseEngine::Text()
{
    // Asks for m_nLookAhead bytes from the current position; Avail tells how many the iterator
    // really has, which can be fewer near the end.
    return m_pIter->GetText(m_nLookAhead);
}

int CNUVLexoraLexParseEngine::Avail() const
{
    return m_pIter->GetLookAheadBytes();
}

int CNUVLexoraLexParseEngine::CountChars(const char* pText, int nBytes) const
{
    // Without lead bytes, each byte is one character.
    if (!m_bDbcs)
        return nBytes;
    const NUV_LEX_CHARTABLES& tables = *NUVLexGetCharTables();
    int nChars = 0;
    for (int i = 0; i < nBytes; nChars++)
    {
        const BYTE nByte = static_cast<BYTE>(pText[i]);
        // A lead byte joins its follower into one character, unless the follower lies outside
        // nBytes or is CR or LF. For example, lead,'a','b' counts 2 and lead,'\n' counts 2.
        i += (tables.arLeadByte[nByte] && i + 1 < nBytes && pText[i + 1] != '\r' && pText[i + 1] != '\n') ? 2 : 1;
    }
    return nChars;
}

void CNUVLexoraLexParseEngine::Advance(int nChars)
{
    // Zero or negative counts leave both the iterator and m_nCounter as they are.
    if (nChars <= 0)
        return;
    m_pIter->SeekNext(nChars, 1);
    // m_nCounter can drop below zero once a move passes the end of the event tag; MarkClean and
    // NextEvent treat that as no tag pending.
    m_nCounter -= nChars;
}

void CNUVLexoraLexParseEngine::AdvanceBytes(const char* pText, int nBytes)
{
    Advance(CountChars(pText, nBytes));
}

NUV_LEX_BLOCKREC& CNUVLexoraLexParseEngine::FrameRec(FRAME& frame)
{
    // A block made by this run lives in the chain, so it is changed in place.
    if (frame.nChain >= 0)
        return m_arChain[static_cast<size_t>(frame.nChain)];
    // A list block already touched is changed through its buffered copy, so several changes add
    // up.
    for (auto& write : m_arListWrites)
        if (write.first == frame.nList)
            return write.second;
    // On the first touch, the list block is copied. The list itself changes only when Splice
    // writes the copy back.
    m_arListWrites.emplace_back(frame.nList, m_list.Get(frame.nList));
    return m_arListWrites.back().second;
}

CNUVLexoraLexParseEngine::TAIL CNUVLexoraLexParseEngine::GetTail() const
{
    TAIL tail;
    // The newest block of the chain is the latest block made.
    if (!m_arChain.empty())
    {
        tail.bValid = TRUE;
        tail.bInChain = TRUE;
        tail.nIndex = static_cast<int>(m_arChain.size()) - 1;
        tail.rec = m_arChain.back();
        return tail;
    }
    // With an empty chain, the tail is the list block just before the replaced range; with
    // m_nReplaceFrom 0 as well, the tail is invalid.
    if (m_nReplaceFrom > 0)
    {
        tail.bValid = TRUE;
        tail.nIndex = m_nReplaceFrom - 1;
        tail.rec = m_list.Get(tail.nIndex);
        // A block of the list closed by this parse carries its new end.
        for (const auto& write : m_arListWrites)
            if (write.first == tail.nIndex)
                tail.rec = write.second;
    }
    return tail;
}

void CNUVLexoraLexParseEngine::AdvanceOld(const NUV_EDIT_POSITION& pos)
{
    const int nCount = m_list.GetCount();
    // Old blocks that start before pos are passed. The smallest depth among them tells Link
    // whether the old parse closed a block shallower than the new one on the way.
    while (m_nOld < nCount && m_list.GetStart(m_nOld) < pos)
    {
        m_nMinPassedDepth = std::min(m_nMinPassedDepth, m_list.GetDepth(m_nOld));
        m_nOld++;
    }
}

BOOL CNUVLexoraLexParseEngine::Link(NUV_LEX_BLOCKREC& rec, int nEntry)
{
    // Only a resync run compares new blocks with old ones.
    if (m_bResync)
    {
        const NUV_EDIT_POSITION pos = rec.GetStart();
        AdvanceOld(pos);
        const int nCount = m_list.GetCount();
        const int nDepth = rec.GetDepth();
        // A re-join keeps the open enclosing blocks as they stand, so each of them must be a list
        // block and not a chain block.
        BOOL bOldFramesOnly = TRUE;
        for (const FRAME& frame : m_arStack)
            if (frame.nChain >= 0)
                bOldFramesOnly = FALSE;
        // The block must be clean, at or after posResyncFrom, and have an old block ahead. No old
        // block passed may be shallower, or the old parse had already left an enclosing block.
        if (rec.IsClean() && pos >= m_posResyncFrom && bOldFramesOnly && m_nMinPassedDepth >= nDepth && m_nOld < nCount)
        {
            int j = m_nOld;
            // Take-over blocks at this position wrap the old block; they are stepped over to reach
            // the block itself.
            while (j < nCount && m_list.GetStart(j) == pos && m_list.Get(j).IsTakeOver())
                j++;
            if (j < nCount && m_list.GetStart(j) == pos)
            {
                // Blocks that took the old one over wrapped it later: the outermost of them has the
                // depth the old parse had here when it started the block.
                const NUV_LEX_BLOCKREC old = m_list.Get(j);
                // m_nOld is the outermost old block at pos, so its depth is the one the old parse
                // had here.
                const int nDepthThen = m_list.Get(m_nOld).GetDepth();
                if (old.IsClean() && old.nEntry == nEntry && nDepthThen == nDepth)
                {
                    // The old block and everything after it are kept. The chain replaces
                    // [m_nReplaceFrom, m_nOld), and rec itself is not added.
                    m_bRejoined = TRUE;
                    m_posStop = pos;
                    Splice(m_nOld, TRUE);
                    return FALSE;
                }
            }
        }
    }
    // A long parse with nothing old ahead hands its blocks to the list as it goes: the chain stays
    // small, and painting sees the text parsed so far.
    if (m_arChain.size() >= c_nFlushBlocks && m_setup.nLastRow == 0)
        Flush();
    // A long parse: the room it needs at once, instead of copying the chain as it doubles.
    if (m_arChain.size() == c_nChainReserveAt)
        m_arChain.reserve(c_nFlushBlocks + c_nChainReserveAt);
    m_arChain.push_back(rec);
    m_nNewBlocks++;
    return TRUE;
}

void CNUVLexoraLexParseEngine::Splice(int nTo, BOOL bOpenFramesStayOpen)
{
    // The list changes only while this lock is held.
    CSingleLock lock(m_setup.pDataLock, TRUE);
    // The buffered indices are valid before Replace moves the blocks, so the writes go in first.
    for (const auto& write : m_arListWrites)
        m_list.Set(write.first, write.second);
    // The parse stops with blocks still open (break, row limit): they get the open flag, having no
    // end yet.
    if (!bOpenFramesStayOpen)
    {
        // The blocks of the list that are still open here have no end yet.
        for (const FRAME& frame : m_arStack)
        {
            if (frame.nList < 0)
                continue;
            NUV_LEX_BLOCKREC rec = m_list.Get(frame.nList);
            rec.nDepthFlags = static_cast<uint16_t>(rec.nDepthFlags | NUV_LEX_BLOCKREC::c_nOpen);
            m_list.Set(frame.nList, rec);
        }
    }
    m_arListWrites.clear();
    // Puts the whole chain in place of the old blocks [m_nReplaceFrom, nTo).
    m_list.Replace(m_nReplaceFrom, nTo, m_arChain.data(), static_cast<int>(m_arChain.size()));
}

BOOL CNUVLexoraLexParseEngine::Flush()
{
    // Row-bound parses keep everything until they stop.
    if (m_setup.nLastRow > 0)
        return FALSE;
    // A block that holds no character yet may still be taken back (DropEmpty): it stays in the chain.
    if (!m_arStack.empty() && m_arStack.back().posStart == m_pIter->GetCurrentPos())
        return FALSE;
    // With old blocks still ahead, the range to replace is not known yet, so nothing is handed
    // over.
    AdvanceOld(m_pIter->GetCurrentPos());
    if (m_nOld < m_list.GetCount())
        return FALSE;
    const int nFirst = m_nReplaceFrom;
    Splice(m_list.GetCount(), TRUE);
    // The chain is in the list now: its open blocks are blocks of the list.
    for (FRAME& frame : m_arStack)
    {
        if (frame.nChain >= 0)
        {
            // Chain index k becomes list index nFirst + k: with nFirst 10, chain block 3 is list
            // block 13.
            frame.nList = nFirst + frame.nChain;
            frame.nChain = -1;
        }
    }
    // The next Splice starts right after the blocks handed over here, with no old block left to
    // pass.
    m_nReplaceFrom = nFirst + static_cast<int>(m_arChain.size());
    m_nOld = m_list.GetCount();
    m_arChain.clear();
    return TRUE;
}

void CNUVLexoraLexParseEngine::Notify(NUV_LEX_BLOCKREC rec)
{
    // Without an observer, nothing is reported or flushed.
    if (!m_setup.pObserver)
        return;
    // OnProgress learns whether the list holds the blocks now.
    if (m_setup.pObserver->OnBlockCompleted(rec))
        m_setup.pObserver->OnProgress(rec, Flush());
}

BOOL CNUVLexoraLexParseEngine::PreviousOK(const NUV_LEX_RUNCLASS& cls, const char* pText)
{
    if (cls.bPrevClassSet)
    {
        const TAIL tail = GetTail();
        // The tail block's class name must be one of the listed previous classes.
        if (!tail.bValid || !IsInNames(cls.arPrevClasses, m_table.Get(tail.rec.nEntry).nNameId))
            return FALSE;
    }
    if (cls.prevTag.IsSet())
    {
        // The look-behind is limited both by the iterator's limit and by the bytes it holds.
        int nBack = std::min(m_pIter->GetLookBehindLimit(), m_pIter->GetLookBehindBytes());
        const char* p = pText;
        if (cls.prevSeparators.HasValues())
        {
            // Separators are stripped backwards, one match at a time, until none matches.
            for (;;)
            {
                const int n = cls.prevSeparators.MatchBefore(p, nBack);
                if (n <= 0)
                    break;
                p -= n;
                nBack -= n;
            }
        }
        // The previous tag must then end right before what is left.
        if (!cls.prevTag.MatchBefore(p, nBack))
            return FALSE;
    }
    return TRUE;
}

BOOL CNUVLexoraLexParseEngine::IsAtTextEnd() const
{
    // m_posTextEnd is column 0 of the line after the last one, so this holds only past the text.
    return m_pIter->GetCurrentPos() >= m_posTextEnd;
}

int CNUVLexoraLexParseEngine::GetStillStarts() const
{
    // The count belongs to m_posStill alone; any other position has had none.
    return m_pIter->GetCurrentPos() == m_posStill ? m_nStillStarts : 0;
}

BOOL CNUVLexoraLexParseEngine::TakeStillStart()
{
    const NUV_EDIT_POSITION& pos = m_pIter->GetCurrentPos();
    // A new position starts a fresh count.
    if (pos != m_posStill)
    {
        m_posStill = pos;
        m_nStillStarts = 0;
    }
    // Once c_nMaxStillStarts starts have been made at one position, no more blocks start there
    // without text.
    if (m_nStillStarts >= c_nMaxStillStarts)
        return FALSE;
    m_nStillStarts++;
    return TRUE;
}

int CNUVLexoraLexParseEngine::TryStart(FRAME& frame, int nChildEntry, NUV_LEX_BLOCKREC& rec)
{
    const NUV_LEX_RUNCLASS& cls = m_table.Get(nChildEntry);
    const char* pText = Text();
    const int nAvail = Avail();
    const int nDepth = static_cast<int>(m_arStack.size());
    // Too deep, or no text left: no block starts.
    if (nDepth >= c_nMaxNesting || nAvail <= 0)
        return nuvTrialNone;
    const NUV_EDIT_POSITION pos = m_pIter->GetCurrentPos();
    // The block starts open at the current position, one level below the frame's depth.
    rec = NUV_LEX_BLOCKREC{};
    rec.nStartLine = pos.nLine;
    rec.nStartCol = pos.nCol;
    rec.nEntry = static_cast<uint16_t>(nChildEntry);
    rec.nDepthFlags = static_cast<uint16_t>(nDepth | NUV_LEX_BLOCKREC::c_nOpen);
    // Clean: the first block of a pass that began here, with no event tag pending once its start
    // was consumed, and no block started here before without text. What follows then depends on
    // the position and the open blocks alone.
    const BOOL bNoStillStarts = GetStillStarts() == 0;
    auto MarkClean = [&]() {
        // Clean needs the first start of the pass, no event tag left (m_nCounter <= 0), and no
        // earlier textless start here.
        if (frame.bPassFresh && m_nCounter <= 0 && bNoStillStarts)
            rec.nDepthFlags |= NUV_LEX_BLOCKREC::c_nClean;
    };

    if (cls.bHasStart)
    {
        int nTag = 0;
        if (cls.startTag.IsSet())
        {
            // A start tag, when set, must match right here.
            nTag = cls.startTag.MatchAt(pText, nAvail);
            if (!nTag)
                return nuvTrialNone;
        }
        TAIL tail;
        if (cls.bStartClassSet)
        {
            tail = GetTail();
            // A start class requires the latest block to be of one of the listed classes.
            if (!tail.bValid || !IsInNames(cls.arStartClasses, m_table.Get(tail.rec.nEntry).nNameId))
                return nuvTrialNone;
        }
        if (cls.bHasPrevious && !PreviousOK(cls, pText))
            return nuvTrialNone;
        // A tagged start consumes its tag, so it needs no still-start count.
        if (nTag)
        {
            const int nChars = CountChars(pText, nTag);
            rec.nStartTagLen = static_cast<uint16_t>(std::min(nChars, 0xFFFF));
            Advance(nChars);
            MarkClean();
            return nuvTrialStarted;
        }
        // Started by class only: where the block just found starts.
        const NUV_LEX_BLOCKREC& frameRec = FrameRec(frame);
        // The tail is the frame's own block when no child was made yet (same start, entry, and one
        // level up).
        const BOOL bTailIsEnclosing = tail.rec.GetStart() == frameRec.GetStart() && tail.rec.GetDepth() == nDepth - 1 &&
                                      tail.rec.nEntry == frameRec.nEntry;
        rec.nStartLine = tail.rec.nStartLine;
        rec.nStartCol = tail.rec.nStartCol;
        rec.nStartTagLen = tail.rec.nStartTagLen;
        // The new block then starts where the enclosing block starts, without consuming text.
        if (bTailIsEnclosing)
        {
            if (!TakeStillStart())
                return nuvTrialNone;
            MarkClean();
            return nuvTrialStarted;
        }
        // A take-over: the block just found (a child of the enclosing block) becomes the new
        // block's first child.
        if (tail.rec.GetDepth() != nDepth || tail.rec.IsOpen() || !TakeStillStart())
            return nuvTrialNone;
        rec.nDepthFlags |= NUV_LEX_BLOCKREC::c_nTakeOver;
        return nuvTrialTakeOver;
    }
    if (cls.bToken)
    {
        // Inside a word the separator test fails at once: the word walk is not needed then.
        if (cls.tokenStartSeparators.IsSet())
        {
            // The separator before the word is tested first, so inside a word the longest match is
            // never tried.
            const int nBack = std::min(m_pIter->GetLookBehindLimit(), m_pIter->GetLookBehindBytes());
            if (!cls.tokenStartSeparators.MatchBefore(pText, nBack))
                return nuvTrialNone;
        }
        // The longest word of the tag set wins; the end separators must then follow it.
        const int nWord = cls.tokenTag.MatchLongest(pText, nAvail);
        if (!nWord)
            return nuvTrialNone;
        if (cls.tokenEndSeparators.IsSet() && !cls.tokenEndSeparators.MatchAt(pText + nWord, nAvail - nWord))
            return nuvTrialNone;
        if (cls.bHasPrevious && !PreviousOK(cls, pText))
            return nuvTrialNone;
        const int nChars = CountChars(pText, nWord);
        rec.nStartTagLen = static_cast<uint16_t>(std::min(nChars, 0xFFFF));
        Advance(nChars);
        MarkClean();
        NUV_EDIT_POSITION posEnd = m_pIter->GetCurrentPos();
        // The end is the last character of the word. Without a step back, it is computed instead:
        // 3 characters from column 5 end at column 7.
        if (m_pIter->IsEOF() || !m_pIter->StepPosBack(posEnd))
            posEnd = NUV_EDIT_POSITION(pos.nLine, pos.nCol + nChars - 1);
        // Kept within the text. The token is closed as soon as it starts.
        rec.SetEnd(std::min(posEnd, m_posTextEnd), nChars, FALSE);
        return nuvTrialToken;
    }
    // With no start tag and no token, the class starts at any position its previous test allows,
    // within the still-start limit.
    if ((cls.bHasPrevious && !PreviousOK(cls, pText)) || !TakeStillStart())
        return nuvTrialNone;
    MarkClean();
    return nuvTrialStarted;
}

BOOL CNUVLexoraLexParseEngine::EndStep(FRAME& frame)
{
    const NUV_LEX_RUNCLASS& cls = m_table.Get(frame.nEntry);
    // The file block ends with the text, whatever ends its class may name.
    if (!cls.bHasEnd || cls.bFile || m_pIter->IsEOF())
        return FALSE;
    TAIL tail;
    if (cls.bEndClassSet)
    {
        tail = GetTail();
        const NUV_LEX_BLOCKREC& own = FrameRec(frame);
        const int nOwnDepth = own.GetDepth();
        // The end class must name a closed block deeper than this one, started within it; with
        // bEndClassParentThis, only a direct child counts.
        if (!tail.bValid || tail.rec.GetDepth() <= nOwnDepth || tail.rec.IsOpen())
            return FALSE;
        if (!IsInNames(cls.arEndClasses, m_table.Get(tail.rec.nEntry).nNameId) || tail.rec.GetStart() < frame.posStart)
            return FALSE;
        if (cls.bEndClassParentThis && tail.rec.GetDepth() != nOwnDepth + 1)
            return FALSE;
    }
    const char* pText = Text();
    const int nAvail = Avail();
    int nTag = 0;
    if (cls.endTag.IsSet())
    {
        // An end tag, when set, must match here.
        nTag = cls.endTag.MatchAt(pText, nAvail);
        if (!nTag)
            return FALSE;
    }
    // End separators must follow the end tag, or the current position when there is no tag.
    if (cls.endSeparators.IsSet() && !cls.endSeparators.MatchAt(pText + nTag, nAvail - nTag))
        return FALSE;
    // No tag and no text since the block's start.
    if (!nTag && m_pIter->GetCurrentPos() == frame.posStart)
    {
        // It would end before its start, holding nothing: such a block is not made. One that
        // cannot be taken back (a block of the list) goes on instead.
        return DropEmpty();
    }
    NUV_EDIT_POSITION posEnd;
    int nEndTagLen = 0;
    if (nTag)
    {
        nEndTagLen = CountChars(pText, nTag);
        const NUV_EDIT_POSITION posTag = m_pIter->GetCurrentPos();
        Advance(nEndTagLen);
        posEnd = m_pIter->GetCurrentPos();
        // The end is the last character of the end tag, found by stepping back from past it, or
        // computed as in TryStart.
        if (m_pIter->IsEOF() || !m_pIter->StepPosBack(posEnd))
            posEnd = NUV_EDIT_POSITION(posTag.nLine, posTag.nCol + nEndTagLen - 1);
    }
    else if (cls.endSeparators.IsSet())
    {
        // A separator ends the block without being part of it: the end is the character before.
        posEnd = m_pIter->GetCurrentPos();
        if (!m_pIter->StepPosBack(posEnd))
            posEnd.nCol--;
    }
    else
    {
        // Ended by a class alone, the block ends where that block ends and takes its end tag
        // length.
        posEnd = tail.rec.GetEnd();
        nEndTagLen = tail.rec.nEndTagLen;
    }
    // An end tag in the final line end that follows the text ends the block with the text.
    Complete(std::min(posEnd, m_posTextEnd), nEndTagLen);
    return TRUE;
}

BOOL CNUVLexoraLexParseEngine::DropEmpty()
{
    const FRAME frame = m_arStack.back();
    // Only the newest chain block can be taken back, and never the outermost frame.
    if (m_arStack.size() < 2 || frame.nChain < 0 || static_cast<size_t>(frame.nChain) + 1 != m_arChain.size())
        return FALSE;
    m_arChain.pop_back();
    m_nNewBlocks--;
    m_arStack.pop_back();
    FRAME& parent = m_arStack.back();
    // The parent gets back its state from before the child, goes on with its next slot, and steps
    // one character instead of scanning.
    parent.bConsumed = frame.bParentConsumed;
    parent.bStepOne = true;
    parent.nSlot++;
    parent.nPhase = nuvPhaseChildren;
    return TRUE;
}

void CNUVLexoraLexParseEngine::Complete(const NUV_EDIT_POSITION& posEnd, int nEndTagLen)
{
    // A copy, since the frame is popped below.
    FRAME frame = m_arStack.back();
    NUV_LEX_BLOCKREC& rec = FrameRec(frame);
    rec.SetEnd(posEnd, nEndTagLen, FALSE);
    const NUV_LEX_BLOCKREC done = rec;
    m_arStack.pop_back();
    // A block made without text leaves its parent no reason to start over.
    const BOOL bZeroWidth = m_pIter->GetCurrentPos() == frame.posCreated;
    if (!m_arStack.empty())
    {
        FRAME& parent = m_arStack.back();
        const NUV_LEX_RUNCLASS& cls = m_table.Get(done.nEntry);
        // A restart class that held text makes its parent try its children from the first again
        // (after, then top).
        if (!bZeroWidth && cls.bRestart)
        {
            parent.nPhase = nuvPhaseAfter;
            parent.bConsumed = true;
        }
        else
        {
            // Otherwise the parent goes on with its next child.
            parent.nSlot++;
            parent.nPhase = nuvPhaseChildren;
        }
    }
    // Notifying comes last, since Flush relies on the stack being updated.
    Notify(done);
}

void CNUVLexoraLexParseEngine::CloseAllAtEnd()
{
    // The file block ends at the end of the text; everything still open ends with it.
    while (!m_arStack.empty())
    {
        // Innermost first, so each block closes before its parent.
        FRAME frame = m_arStack.back();
        NUV_LEX_BLOCKREC& rec = FrameRec(frame);
        rec.SetEnd(m_posTextEnd, 0, m_arStack.size() > 1);
        const NUV_LEX_BLOCKREC done = rec;
        m_arStack.pop_back();
        Notify(done);
    }
}

int CNUVLexoraLexParseEngine::NextEventByChar(const NUV_LEX_RUNCLASS& cls)
{
    int nScanned = 0;
    for (;;)
    {
        // End of the text: back to the frame's steps.
        if (m_pIter->IsEOF())
            return 0;
        if (m_setup.nLastRow > 0 && m_pIter->GetCurrentPos().nLine > m_setup.nLastRow)
            return nuvParseFinished;
        // The first character is tested neither against the counter nor for a break.
        if (nScanned > 0)
        {
            // The character right after the pending event tag is a stop. A 3-character tag reached
            // at p gets classes tried at p, then p+1 and p+2 are scanned, and p+3 is a stop.
            if (m_nCounter == 0)
                return 0;
            // The break event is tested every 10 scanned characters.
            if (nScanned % c_nBreakTestChars == 0 && IsBreak())
                return nuvParseBreak;
        }
        const char* pText = Text();
        const int n = cls.activeTags.MatchShortest(pText, Avail());
        if (n)
        {
            // The tag found sets how many characters stay pending.
            m_nCounter = CountChars(pText, n);
            return 0;
        }
        Advance(1);
        nScanned++;
    }
}

int CNUVLexoraLexParseEngine::NextEvent(const NUV_LEX_RUNCLASS& cls)
{
    // The scan always moves at least one character; if that reaches the end of the pending tag, it
    // stops there.
    Advance(1);
    if (m_pIter->IsEOF() || m_nCounter == 0)
        return 0;
    // Double-byte text and row-bound parses need per-character checks.
    if (m_bDbcs || m_setup.nLastRow > 0)
        return NextEventByChar(cls);
    const bool* pFirst = cls.activeTags.GetFirstByteTable();
    const uint64_t* pPairs = cls.activeTags.GetPairTable();
    int nScanned = 0;
    for (;;)
    {
        // Loads the lookahead beyond the chunk as well, so tags that begin near the chunk's end
        // can still match.
        const char* pText = m_pIter->GetText(c_nScanChunk + m_nLookAhead);
        const int nAvail = Avail();
        if (nAvail <= 0)
            return 0;
        // Positions whose tags can be matched without loading more: all when the text ends within.
        const int nLimit = nAvail >= c_nScanChunk + m_nLookAhead ? c_nScanChunk : nAvail;
        // Single-byte text: the pending characters are bytes. A negative count sets no stop.
        const int nStopAt = m_nCounter > 0 ? m_nCounter : INT_MAX;
        // Keeps the every-10-characters break test across chunks: after 16384 scanned, the next
        // test comes in 6.
        int nNextBreakTest = c_nBreakTestChars - nScanned % c_nBreakTestChars;
        int j = 0;
        for (;;)
        {
            // The bytes up to the next stop or break test, with nothing else to check between.
            const int nEnd = std::min({nLimit, nStopAt, nNextBreakTest});
            // A tag at j: the iterator moves there.
            auto MatchesAt = [&](int j) {
                const int n = cls.activeTags.MatchShortest(pText + j, nAvail - j);
                if (n)
                {
                    // In single-byte text, j bytes are j characters.
                    m_pIter->SeekNext(j, 1);
                    m_nCounter = n;
                }
                return n != 0;
            };
            if (pPairs)
            {
                // Bytes followed by one more: the pair first, which turns away far more bytes than
                // the first byte does, and a test that seldom passes is one the processor guesses
                // right.
                for (const int nPairEnd = std::min(nEnd, nAvail - 1); j < nPairEnd; j++)
                {
                    const BYTE nByte = static_cast<BYTE>(pText[j]);
                    // Bit index is first byte * 256 + second: bytes 0x41,0x42 give 16706, which is
                    // word 261, bit 2.
                    const size_t nBit = (static_cast<size_t>(nByte) << 8) | static_cast<BYTE>(pText[j + 1]);
                    if (((pPairs[nBit >> 6] >> (nBit & 63)) & 1) != 0 && pFirst[nByte] && MatchesAt(j))
                        return 0;
                }
            }
            for (; j < nEnd; j++)
            {
                const BYTE nByte = static_cast<BYTE>(pText[j]);
                // The last byte of the text, with no follower, is tested by its first byte alone.
                if (pFirst[nByte] && (j + 1 >= nAvail || cls.activeTags.MayMatchShortestPair(nByte, static_cast<BYTE>(pText[j + 1]))) &&
                    MatchesAt(j))
                    return 0;
            }
            if (j >= nLimit)
                break;
            // Reached the end of the pending tag: the iterator stops there with nothing pending.
            if (j == nStopAt)
            {
                m_pIter->SeekNext(j, 1);
                m_nCounter = 0;
                return 0;
            }
            nNextBreakTest += c_nBreakTestChars;
            if (IsBreak())
            {
                // The iterator moves to the bytes scanned before the break is reported, so the
                // stop position covers them.
                Advance(j);
                return nuvParseBreak;
            }
        }
        // The end of the pending tag falls exactly on the chunk's end.
        if (nLimit == nStopAt)
        {
            m_pIter->SeekNext(nLimit, 1);
            m_nCounter = 0;
            return 0;
        }
        // Advance also lowers m_nCounter, so the next chunk's stop offset is relative to it.
        Advance(nLimit);
        nScanned += nLimit;
        if (m_pIter->IsEOF())
            return 0;
    }
}

int CNUVLexoraLexParseEngine::StopAtBreak()
{
    // The stop position is also where old blocks are passed up to.
    m_posStop = m_pIter->GetCurrentPos();
    AdvanceOld(m_posStop);
    if (m_nOld < m_list.GetCount())
    {
        // Old blocks lie ahead: what was found cannot be joined to them here.
        m_bDiscarded = TRUE;
        m_arChain.clear();
        m_arListWrites.clear();
    }
    else
    {
        // Nothing old lies ahead, so the blocks found are kept and the open ones are flagged.
        Splice(m_list.GetCount(), FALSE);
    }
    return nuvParseBreak | (m_nNewBlocks ? nuvParseProgress : 0);
}

int CNUVLexoraLexParseEngine::Run(int nReplaceFrom, const std::vector<int>& arContext, int nRootEntry, BOOL bResync,
                                  const NUV_EDIT_POSITION& posResyncFrom)
{
    // All per-run state is reset, so an engine can run again.
    m_arStack.clear();
    m_arChain.clear();
    m_arListWrites.clear();
    m_nCounter = 0;
    m_posStill = NUV_EDIT_POSITION();
    m_nStillStarts = 0;
    m_bDiscarded = FALSE;
    m_bRejoined = FALSE;
    m_nNewBlocks = 0;
    // The text end is column 0 of the line after the last one.
    m_posTextEnd = NUV_EDIT_POSITION(m_pIter->GetLastPos(FALSE).nLine + 1, 0);
    // An out-of-range nReplaceFrom is pulled into 0..count.
    m_nReplaceFrom = std::clamp(nReplaceFrom, 0, m_list.GetCount());
    m_nOld = m_nReplaceFrom;
    m_nMinPassedDepth = INT_MAX;
    m_bResync = bResync;
    m_posResyncFrom = posResyncFrom;
    const NUV_EDIT_POSITION posStart = m_pIter->GetCurrentPos();

    if (nRootEntry >= 0)
    {
        // The root block is the first chain block, open and clean.
        NUV_LEX_BLOCKREC rec{};
        rec.nStartLine = posStart.nLine;
        rec.nStartCol = posStart.nCol;
        rec.nEntry = static_cast<uint16_t>(nRootEntry);
        rec.nDepthFlags = NUV_LEX_BLOCKREC::c_nOpen | NUV_LEX_BLOCKREC::c_nClean;
        m_arChain.push_back(rec);
        m_nNewBlocks++;
        // Chain index 0, no list index, the top phase, nothing consumed, a fresh pass.
        m_arStack.push_back(FRAME{nRootEntry, 0, -1, posStart, posStart, 0, nuvPhaseTop, false, true});
    }
    else
    {
        for (size_t i = 0; i < arContext.size(); i++)
        {
            const NUV_LEX_BLOCKREC rec = m_list.Get(arContext[i]);
            // An entry the table does not hold makes the context unusable.
            if (rec.nEntry >= m_table.GetCount())
                return nuvParseError;
            // Context frames count as consumed, so their first after step does not scan.
            FRAME frame{rec.nEntry, -1, arContext[i], rec.GetStart(), rec.GetStart(), 0, nuvPhaseChildren, true, false};
            if (i + 1 < arContext.size())
            {
                // Each outer frame resumes after the child slot of the next context block.
                frame.nSlot = m_table.FindChildSlot(rec.nEntry, m_list.Get(arContext[i + 1]).nEntry);
                if (frame.nSlot < 0)
                    return nuvParseError;
            }
            else
            {
                // The innermost context frame starts over from its top phase at the position.
                frame.nPhase = nuvPhaseTop;
            }
            m_arStack.push_back(frame);
        }
        if (m_arStack.empty())
            return nuvParseError;
    }
    return Loop();
}

int CNUVLexoraLexParseEngine::Loop()
{
    while (!m_arStack.empty())
    {
        FRAME& frame = m_arStack.back();
        // Past the last wanted row: everything found is kept, with the open blocks flagged.
        if (m_setup.nLastRow > 0 && !m_pIter->IsEOF() && m_pIter->GetCurrentPos().nLine > m_setup.nLastRow)
        {
            m_posStop = m_pIter->GetCurrentPos();
            Splice(m_list.GetCount(), FALSE);
            return nuvParseFinished | nuvParseProgress;
        }
        int nResult = 0;
        switch (frame.nPhase)
        {
        case nuvPhaseTop: StepTop(frame); break;
        case nuvPhaseChildren: nResult = StepChildren(frame); break;
        case nuvPhaseAfter:
        default: nResult = StepAfter(frame); break;
        }
        if (nResult)
            return nResult;
    }
    // The end of the text: every block is closed.
    m_posStop = m_posTextEnd;
    // Every old block from the current one on is replaced by the chain.
    AdvanceOld(NUV_EDIT_POSITION::MAXPOS);
    Splice(m_list.GetCount(), TRUE);
    return nuvParseFinished | (m_nNewBlocks ? nuvParseProgress : 0);
}

void CNUVLexoraLexParseEngine::StepTop(FRAME& frame)
{
    // At the end of the text, every open block closes.
    if (m_pIter->IsEOF())
    {
        CloseAllAtEnd();
        return;
    }
    const NUV_LEX_RUNCLASS& cls = m_table.Get(frame.nEntry);
    // The skip tags decide afresh whether this pass consumed text.
    frame.bConsumed = false;
    if (cls.skipTag.HasValues())
    {
        for (;;)
        {
            const char* pText = Text();
            const int n = cls.skipTag.MatchAt(pText, Avail());
            if (!n)
                break;
            AdvanceBytes(pText, n);
            frame.bConsumed = true;
            if (m_pIter->IsEOF())
                break;
        }
    }
    if (EndStep(frame))
        return;
    // At the nesting limit no child is tried, so the text stays in this block.
    if (!cls.arChildren.empty() && static_cast<int>(m_arStack.size()) < c_nMaxNesting)
    {
        frame.nSlot = 0;
        frame.bPassFresh = true;
        frame.nPhase = nuvPhaseChildren;
    }
    else
    {
        frame.nPhase = nuvPhaseAfter;
    }
}

int CNUVLexoraLexParseEngine::StepChildren(FRAME& frame)
{
    const NUV_LEX_RUNCLASS& cls = m_table.Get(frame.nEntry);
    const int nChildren = static_cast<int>(cls.arChildren.size());
    while (frame.nSlot < nChildren && !m_pIter->IsEOF() && !IsAtTextEnd())
    {
        const char* pText = Text();
        if (!cls.arStartMask.empty())
        {
            // Skip to the next child that may start at this byte.
            const uint64_t nMask = cls.arStartMask[static_cast<BYTE>(*pText)] | cls.nAlwaysMask;
            const uint64_t n = nMask >> frame.nSlot;
            if (n == 0)
            {
                frame.nSlot = nChildren;
                break;
            }
            frame.nSlot += __builtin_ctzll(n);
        }
        // The break event is tested before each class trial.
        if (IsBreak())
            return StopAtBreak();
        const int nChild = cls.arChildren[static_cast<size_t>(frame.nSlot)];
        NUV_LEX_BLOCKREC rec;
        const int nTrial = TryStart(frame, nChild, rec);
        if (nTrial == nuvTrialNone)
        {
            frame.nSlot++;
            continue;
        }
        // Kept for DropEmpty to give back to this frame.
        const bool bWasConsumed = frame.bConsumed;
        frame.bConsumed = true;
        frame.bPassFresh = false;
        const NUV_EDIT_POSITION posNow = m_pIter->GetCurrentPos();
        if (nTrial == nuvTrialTakeOver)
        {
            TAIL tail = GetTail();
            // A tail taken from the list goes to the chain's front, and the replaced range grows
            // by one to hold it.
            if (!tail.bInChain)
            {
                // The block taken over lies in the list: it is made again with the chain.
                m_arChain.insert(m_arChain.begin(), tail.rec);
                m_nReplaceFrom--;
                tail.nIndex = 0;
            }
            NUV_LEX_BLOCKREC& taken = m_arChain[static_cast<size_t>(tail.nIndex)];
            // The taken block moves one level down; the new block goes in before it, at its chain
            // index.
            taken.SetDepth(taken.GetDepth() + 1);
            m_arChain.insert(m_arChain.begin() + tail.nIndex, rec);
            m_nNewBlocks++;
            // The frame reference does not survive the push.
            m_arStack.push_back(FRAME{nChild, tail.nIndex, -1, rec.GetStart(), posNow, 0, nuvPhaseTop, false, true, bWasConsumed});
            return 0;
        }
        // FALSE means the parse re-joined the old blocks, which ends it.
        if (!Link(rec, nChild))
            return nuvParseFinished | (m_nNewBlocks ? nuvParseProgress : 0);
        const int nIndex = static_cast<int>(m_arChain.size()) - 1;
        if (nTrial == nuvTrialToken)
        {
            // Closed at once: the list goes on after it, or starts over.
            const NUV_LEX_BLOCKREC done = m_arChain[static_cast<size_t>(nIndex)];
            // A restart token makes the frame try its children from the first again.
            if (m_table.Get(nChild).bRestart)
            {
                frame.nPhase = nuvPhaseAfter;
                frame.bConsumed = true;
                Notify(done);
                return 0;
            }
            frame.nSlot++;
            Notify(done);
            continue;
        }
        // The started block becomes the top frame; Loop steps it next.
        m_arStack.push_back(FRAME{nChild, nIndex, -1, rec.GetStart(), posNow, 0, nuvPhaseTop, false, true, bWasConsumed});
        return 0;
    }
    // No child started: this block's own end step, or the next event.
    if (frame.nSlot >= nChildren || m_pIter->IsEOF() || IsAtTextEnd())
        frame.nPhase = nuvPhaseAfter;
    return 0;
}

int CNUVLexoraLexParseEngine::StepAfter(FRAME& frame)
{
    const NUV_LEX_RUNCLASS& cls = m_table.Get(frame.nEntry);
    // An end step that closed or dropped a block leaves the parent's phase as Complete or
    // DropEmpty set it.
    if (EndStep(frame))
        return 0;
    FRAME& self = m_arStack.back();
    // bStepOne applies to one after step only.
    const bool bStepOne = self.bStepOne;
    self.bStepOne = false;
    // When this pass consumed text, the top phase runs again at the new position without scanning.
    if (!self.bConsumed)
    {
        if (m_pIter->IsEOF())
        {
            CloseAllAtEnd();
            return 0;
        }
        if (bStepOne)
        {
            // Where a block would have held nothing, the next character may start one.
            Advance(1);
            self.nPhase = nuvPhaseTop;
            return 0;
        }
        // Scans to the next event of this block's active tags.
        const int nResult = NextEvent(cls);
        if (nResult & nuvParseBreak)
            return StopAtBreak();
        if (nResult & nuvParseFinished)
        {
            // Past the last wanted row: everything found is kept, with the open blocks flagged.
            m_posStop = m_pIter->GetCurrentPos();
            Splice(m_list.GetCount(), FALSE);
            return nuvParseFinished | (m_nNewBlocks ? nuvParseProgress : 0);
        }
    }
    self.nPhase = nuvPhaseTop;
    return 0;
}
}
