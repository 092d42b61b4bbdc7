<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于 Duvora</source>
        <translation>About Duvora</translation>
    </message>
    <message>
        <source>Duvora 1.0 版</source>
        <translation>Duvora version 1.0</translation>
    </message>
    <message>
        <source>中国暗棋，与电脑或朋友对弈</source>
        <translation>Chinese dark chess against the computer or a friend</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CBoardWidget</name>
    <message>
        <source>棋盘</source>
        <translation>Board</translation>
    </message>
</context>
<context>
    <name>CDuvoraDlg</name>
    <message>
        <source>棋谱(*.cm)</source>
        <translation>Position records (*.cm)</translation>
    </message>
    <message>
        <source>整局棋谱(*.dvg)</source>
        <translation>Game files (*.dvg)</translation>
    </message>
    <message>
        <source>容易</source>
        <translation>Easy</translation>
    </message>
    <message>
        <source>中等</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>困难</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>调试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>悔棋</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重玩</source>
        <translation>New</translation>
    </message>
    <message>
        <source>演示</source>
        <translation>Demo</translation>
    </message>
    <message>
        <source>黑方：</source>
        <translation>Black:</translation>
    </message>
    <message>
        <source>白方：</source>
        <translation>White:</translation>
    </message>
    <message>
        <source>欢迎使用本系统，祝您旗开得胜！</source>
        <translation>Welcome to Duvora. Good luck!</translation>
    </message>
    <message>
        <source>反串</source>
        <translation>Swap</translation>
    </message>
    <message>
        <source>载入</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>声音</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>图像</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>&amp;Game</translation>
    </message>
    <message>
        <source>新来一局</source>
        <translation>New Game</translation>
    </message>
    <message>
        <source>棋谱</source>
        <translation>Move List</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>Game Settings...</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>Rules of the Game</translation>
    </message>
    <message>
        <source>关于 Duvora(&amp;A)...</source>
        <translation>&amp;About Duvora...</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>分析</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>将（帅）、士（仕）、象（相）、马、车、炮、兵（卒）</source>
        <translation>K King, B Bishop, E Elephant, H Horse, R Car, C Canon, P Pawn</translation>
    </message>
    <message>
        <source>未翻棋子</source>
        <translation>Face down</translation>
    </message>
    <message>
        <source>翻开棋子</source>
        <translation>Face up</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>难度</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>控制</source>
        <translation>Controls</translation>
    </message>
    <message>
        <source>找不到英文翻译文件 duvora_en.qm</source>
        <translation>The English translation file duvora_en.qm is missing</translation>
    </message>
    <message>
        <source>是否放弃当前棋局?</source>
        <translation>Abandon the current game?</translation>
    </message>
    <message>
        <source>友情提醒</source>
        <translation>Please Note</translation>
    </message>
    <message>
        <source>是否继续上次未完成的棋局？</source>
        <translation>Continue the unfinished game?</translation>
    </message>
    <message>
        <source>上次未完成的棋局无法读取，文件保留在：
%1</source>
        <translation>The unfinished game from last time could not be read. The file was kept as:
%1</translation>
    </message>
    <message>
        <source>对局无法自动保存</source>
        <translation>The game could not be saved automatically</translation>
    </message>
</context>
<context>
    <name>CHelpDlg</name>
    <message>
        <source>帮助文档</source>
        <translation>Rules of the Game</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>帮助文件缺失 (help page missing)</source>
        <translation>Help page missing</translation>
    </message>
</context>
<context>
    <name>CMoveListWindow</name>
    <message>
        <source>棋谱</source>
        <translation>Move List</translation>
    </message>
    <message>
        <source>这是已结束的一局，只能查看和保存；点击棋盘回到新的一局</source>
        <translation>This game is over: you can look through it and save it. Click the board to return to the new game.</translation>
    </message>
    <message>
        <source>着法列表</source>
        <translation>Moves</translation>
    </message>
    <message>
        <source>后退一步</source>
        <translation>Step back</translation>
    </message>
    <message>
        <source>前进一步</source>
        <translation>Step forward</translation>
    </message>
</context>
<context>
    <name>CSetDialog</name>
    <message>
        <source>参数设置</source>
        <translation>Game Settings</translation>
    </message>
    <message>
        <source>人机对弈</source>
        <translation>Against the computer</translation>
    </message>
    <message>
        <source>人人对弈</source>
        <translation>Two players</translation>
    </message>
    <message>
        <source>混战</source>
        <translation>Melee</translation>
    </message>
    <message>
        <source>极大极小</source>
        <translation>Minimax</translation>
    </message>
    <message>
        <source>Alpha-Beta</source>
        <translation>Alpha-beta</translation>
    </message>
    <message>
        <source>历史启发</source>
        <translation>History heuristic</translation>
    </message>
    <message>
        <source>渴望搜索</source>
        <translation>Aspiration search</translation>
    </message>
    <message>
        <source>哈希置换表</source>
        <translation>Transposition table</translation>
    </message>
    <message>
        <source>历史启发+置换</source>
        <translation>History + transposition</translation>
    </message>
    <message>
        <source>对弈设置</source>
        <translation>Game mode</translation>
    </message>
    <message>
        <source>搜索引擎</source>
        <translation>Search engine</translation>
    </message>
    <message>
        <source>三次重复判和</source>
        <translation>Draw on threefold repetition</translation>
    </message>
    <message>
        <source>下一局起生效</source>
        <translation>Takes effect from the next game</translation>
    </message>
    <message>
        <source>搜索深度：</source>
        <translation>Search depth:</translation>
    </message>
    <message>
        <source>思考限时：</source>
        <translation>Time limit:</translation>
    </message>
    <message>
        <source>和棋步数：</source>
        <translation>Draw after:</translation>
    </message>
    <message>
        <source>规则：</source>
        <translation>Rules:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1步</source>
        <translation>%1 plies</translation>
    </message>
    <message>
        <source>本游戏规则</source>
        <translation>Duvora rules</translation>
    </message>
    <message>
        <source>台湾规则</source>
        <translation>Taiwan rules</translation>
    </message>
    <message>
        <source>机会搜索</source>
        <translation>Chance search</translation>
    </message>
    <message>
        <source>置换表（MB）：</source>
        <translation>Table size (MB):</translation>
    </message>
    <message>
        <source>机会搜索的置换表大小</source>
        <translation>Table size of the chance search</translation>
    </message>
</context>
<context>
    <name>Game</name>
    <message>
        <source>不认识的格式版本 %s</source>
        <translation>Unknown format version %s</translation>
    </message>
    <message>
        <source>%s 的值无效：%s</source>
        <translation>Invalid value of %s: %s</translation>
    </message>
    <message>
        <source>棋盘行应有16个数，这里有%d个</source>
        <translation>A board line needs 16 numbers, this one has %d</translation>
    </message>
    <message>
        <source>未知的棋子代码 %s</source>
        <translation>Unknown piece code %s</translation>
    </message>
    <message>
        <source>无效的翻面值 %s</source>
        <translation>Invalid face-down value %s</translation>
    </message>
    <message>
        <source>空格不能扣着</source>
        <translation>An empty square cannot be face down</translation>
    </message>
    <message>
        <source>同一种棋子多于一副棋的数目</source>
        <translation>More pieces of one kind than a set holds</translation>
    </message>
    <message>
        <source>电脑着法的分值或用时无效</source>
        <translation>Invalid value or time of a computer move</translation>
    </message>
    <message>
        <source>着法后有多余的内容</source>
        <translation>Extra text after the move</translation>
    </message>
    <message>
        <source>目标格没有可吃的棋子</source>
        <translation>No piece to capture on the target square</translation>
    </message>
    <message>
        <source>目标格有棋子，应记作吃子</source>
        <translation>The target square is occupied: write the move as a capture</translation>
    </message>
    <message>
        <source>不认识的文件头 %s</source>
        <translation>Unknown header line %s</translation>
    </message>
    <message>
        <source>文件头重复 %s</source>
        <translation>Repeated header %s</translation>
    </message>
    <message>
        <source>第一行应为 Duvora-Game</source>
        <translation>The first line must be Duvora-Game</translation>
    </message>
    <message>
        <source>文件头缺少 %s</source>
        <translation>The header lacks %s</translation>
    </message>
    <message>
        <source>文件不完整：缺少棋盘</source>
        <translation>Incomplete file: the board is missing</translation>
    </message>
    <message>
        <source>  轮到黑方下</source>
        <translation>  Black to move</translation>
    </message>
    <message>
        <source>  轮到白方下</source>
        <translation>  White to move</translation>
    </message>
    <message>
        <source>你执黑，</source>
        <translation>You play Black.</translation>
    </message>
    <message>
        <source>你执白，</source>
        <translation>You play White.</translation>
    </message>
    <message>
        <source>Duvora:混战</source>
        <translation>Duvora: Melee</translation>
    </message>
    <message>
        <source>Duvora:人机大战</source>
        <translation>Duvora: Against the Computer</translation>
    </message>
    <message>
        <source>Duvora:人人大战</source>
        <translation>Duvora: Two Players</translation>
    </message>
    <message>
        <source>将：%d;</source>
        <translation>K:%d </translation>
    </message>
    <message>
        <source>士：%d;</source>
        <translation>B:%d </translation>
    </message>
    <message>
        <source>象：%d;</source>
        <translation>E:%d </translation>
    </message>
    <message>
        <source>马：%d;</source>
        <translation>H:%d </translation>
    </message>
    <message>
        <source>车：%d;</source>
        <translation>R:%d </translation>
    </message>
    <message>
        <source>炮：%d;</source>
        <translation>C:%d </translation>
    </message>
    <message>
        <source>兵：%d;</source>
        <translation>P:%d</translation>
    </message>
    <message>
        <source>共访问%d个结点,花费%.3f秒</source>
        <translation>Searched %d nodes in %.3f s</translation>
    </message>
    <message>
        <source>已思考%d秒</source>
        <translation>Thinking for %d s</translation>
    </message>
    <message>
        <source>已思考%d秒，限时%d秒</source>
        <translation>Thinking for %d s, limit %d s</translation>
    </message>
    <message>
        <source>思考超时，采用第%d层搜索的结果</source>
        <translation>Out of time: depth %d result used</translation>
    </message>
    <message>
        <source>提示：翻（%d,%d），估值%d</source>
        <translation>Hint: flip (%d,%d), value %d</translation>
    </message>
    <message>
        <source>提示：（%d,%d）到（%d,%d），估值%d</source>
        <translation>Hint: (%d,%d) to (%d,%d), value %d</translation>
    </message>
    <message>
        <source>两种最佳走法差为%d,最好走法为（%d,%d）到（%d,%d），次好走法为翻棋</source>
        <translation>Top two differ by %d: best (%d,%d)-(%d,%d), second a flip</translation>
    </message>
    <message>
        <source>两种最佳走法差为%d,，最好走法为翻棋，次好走法为（%d,%d）到（%d,%d）</source>
        <translation>Top two differ by %d: best a flip, second (%d,%d)-(%d,%d)</translation>
    </message>
    <message>
        <source>两种最佳走法差为%d,最好走法为（%d,%d）到（%d,%d），次好走法为（%d,%d）到（%d,%d）</source>
        <translation>Top two differ by %d: best (%d,%d)-(%d,%d), second (%d,%d)-(%d,%d)</translation>
    </message>
    <message>
        <source>,电脑选用次好走法</source>
        <translation>; second chosen</translation>
    </message>
    <message>
        <source>,电脑选用最好走法</source>
        <translation>; best chosen</translation>
    </message>
    <message>
        <source>围车组合包括（%d,%d），（%d,%d），（%d,%d），（%d,%d）</source>
        <translation>; Car trap (%d,%d) (%d,%d) (%d,%d) (%d,%d)</translation>
    </message>
    <message>
        <source>白</source>
        <translation>White</translation>
    </message>
    <message>
        <source>黑</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>  电脑 %d分 %.1f秒</source>
        <translation>  computer %d pts %.1f s</translation>
    </message>
    <message>
        <source> 电脑正在思考，请勿打扰</source>
        <translation> The computer is thinking, please wait</translation>
    </message>
    <message>
        <source>这一步不合规则</source>
        <translation>That move is against the rules</translation>
    </message>
    <message>
        <source>打开文件出错</source>
        <translation>The file could not be opened</translation>
    </message>
    <message>
        <source>错误提示</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>是否覆盖当前棋局?</source>
        <translation>Replace the current game?</translation>
    </message>
    <message>
        <source>友情提醒</source>
        <translation>Please Note</translation>
    </message>
    <message>
        <source>恭禧你，再接再励吧！</source>
        <translation>Congratulations, you won! Keep it up!</translation>
    </message>
    <message>
        <source>很可惜，你输了，可是不要灰心，失败是成功之母，下回可要加油噢！</source>
        <translation>Sorry, you lost. Don&apos;t lose heart: failure is the mother of success. Better luck next time!</translation>
    </message>
    <message>
        <source>黑方已输，恭禧白方</source>
        <translation>Black has lost. Congratulations, White!</translation>
    </message>
    <message>
        <source>白方已输，恭禧黑方</source>
        <translation>White has lost. Congratulations, Black!</translation>
    </message>
    <message>
        <source>安全翻棋</source>
        <translation>Safe flip</translation>
    </message>
    <message>
        <source>危险翻棋</source>
        <translation>Risky flip</translation>
    </message>
    <message>
        <source>演示</source>
        <translation>Demo</translation>
    </message>
    <message>
        <source>停演</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>调试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>正式</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>，</source>
        <translation>. </translation>
    </message>
    <message>
        <source>黑方：</source>
        <translation>Black: </translation>
    </message>
    <message>
        <source>白方: </source>
        <translation>White: </translation>
    </message>
    <message>
        <source>和棋：连续%d步未翻子、未吃子</source>
        <translation>Draw: %d plies without a flip or a capture</translation>
    </message>
    <message>
        <source>和棋：同一局面出现三次</source>
        <translation>Draw: the same position came up three times</translation>
    </message>
    <message>
        <source>，距和棋还有%d步</source>
        <translation>, %d plies to a draw</translation>
    </message>
    <message>
        <source>欢迎使用本系统，祝您旗开得胜！</source>
        <translation>Welcome to Duvora. Good luck!</translation>
    </message>
    <message>
        <source>棋谱文件第%d行有误：%s</source>
        <translation>Error in line %d of the game file: %s</translation>
    </message>
    <message>
        <source>已按棋谱设置参数</source>
        <translation>Settings taken from the game file</translation>
    </message>
    <message>
        <source>（台湾规则）</source>
        <translation> (Taiwan rules)</translation>
    </message>
    <message>
        <source>这是已结束的一局，点击棋盘回到新的一局</source>
        <translation>This game is over. Click the board to return to the new game</translation>
    </message>
    <message>
        <source>列 a–h 自左向右，行 1–4 自下而上；黑、白是走这一步的一方（不是翻出的棋子的颜色）；K 帅将 B 仕士 E 相象 H 马 R 车 C 炮 P 兵卒，大写白方、小写黑方；c3=R 翻开，c3-c4 走子，c3xc4 吃子</source>
        <translation>Columns a–h from the left, rows 1–4 from the bottom; Black and White name the side that acted (not the colour of the flipped piece); K King, B Bishop, E Elephant, H Horse, R Car, C Canon, P Pawn, White in capitals and Black in small letters; c3=R flip, c3-c4 move, c3xc4 capture</translation>
    </message>
    <message>
        <source>只有人机对弈中轮到你走时才能提示</source>
        <translation>Hints are given only against the computer, when it is your move</translation>
    </message>
    <message>
        <source>提示：无棋可走</source>
        <translation>Hint: no move</translation>
    </message>
    <message>
        <source>提示：思考超时，没有结果</source>
        <translation>Hint: out of time, no result</translation>
    </message>
    <message>
        <source>无法识别的格子 %s</source>
        <translation>Unknown square %s</translation>
    </message>
    <message>
        <source>未知的棋子 %s</source>
        <translation>Unknown piece %s</translation>
    </message>
    <message>
        <source>无法识别的着法 %s</source>
        <translation>Unknown move %s</translation>
    </message>
    <message>
        <source>这里没有扣着的棋子</source>
        <translation>There is no face-down piece here</translation>
    </message>
    <message>
        <source>翻出的棋子与发牌不符</source>
        <translation>The flipped piece does not match the deal</translation>
    </message>
    <message>
        <source>起点没有这枚明子</source>
        <translation>This face-up piece is not on the starting square</translation>
    </message>
    <message>
        <source>不是该走的一方的棋子</source>
        <translation>Not a piece of the side to move</translation>
    </message>
    <message>
        <source>翻（%d,%d）</source>
        <translation>flip (%d,%d)</translation>
    </message>
    <message>
        <source>（%d,%d）到（%d,%d）</source>
        <translation>(%d,%d)-(%d,%d)</translation>
    </message>
    <message>
        <source>机会搜索到第%d层,估值%d,共%lld个结点,最好走法为</source>
        <translation>Chance search: depth %d, value %d, %lld nodes, best </translation>
    </message>
    <message>
        <source>，次好走法为</source>
        <translation>, second </translation>
    </message>
    <message>
        <source>，翻出的棋子有%d%%的机会不会被吃</source>
        <translation>, %d%% chance the flipped piece is safe</translation>
    </message>
</context>
</TS>
