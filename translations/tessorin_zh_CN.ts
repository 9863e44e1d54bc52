<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Usage: %1</source>
        <translation>用法：%1</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[选项]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>选项：</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>参数：</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>显示选项后退出。</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>显示选项，连同 Qt 自带的选项，然后退出。</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>显示版本后退出。</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>没有 %1 这个选项。</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>没有这些选项：%1。</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>%1 后面少了要写的值。</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>%1 后面不用写值。</translation>
    </message>
</context>
<context>
    <name>Sheets</name>
    <message>
        <source>cannot write to standard output: it is closed</source>
        <translation>无法写到标准输出：它已关闭</translation>
    </message>
    <message>
        <source>seed: %1</source>
        <translation>题目编号：%1</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>无法写到标准输出：%1</translation>
    </message>
    <message>
        <source>--class or --name</source>
        <translation>--class 或 --name</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>标准输出</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>%1: read the sheet &apos;%2&apos;: the first sheet names no name column</source>
        <translation>%1：读取了工作表“%2”，第一张工作表没有姓名列</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A list&apos;s file, then a note on it: the title lines passed over.</extracomment>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1, line %2</source>
        <translation>%1 第 %2 行</translation>
    </message>
    <message>
        <source>%1 is a symbolic link; it is neither followed nor replaced</source>
        <translation>%1 是一个符号链接：不会写到它指向的地方，也不会替换它</translation>
    </message>
    <message>
        <source>%1 exists; --force overwrites it</source>
        <translation>%1 已经存在；加上 --force 就替换它</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; is not a whole number from %3 to %4</source>
        <translation>--%1：“%2”不是 %3 到 %4 之间的整数</translation>
    </message>
    <message>
        <source>Writes 40 pages of multiplication and division practice, or their answer key, as UTF-8 text with CR LF line breaks.</source>
        <translation>输出 40 页乘除法练习或它们的答案：UTF-8 文本，CR LF 换行。</translation>
    </message>
    <message>
        <source>Pupil&apos;s name (default 姓名).</source>
        <translation>页眉里的学生姓名（默认为 姓名）。</translation>
    </message>
    <message>
        <source>Seed, 0 to 4294967295: the same seed gives the same sheets. Without it the clock seeds and the seed is printed on standard error.</source>
        <translation>题目编号，0 到 4294967295：同一个题目编号得出同样的题
目。不写时由时钟生成，并写在标准错误上。</translation>
    </message>
    <message>
        <source>Sets to write one after another, 1 to 100000, as that many presses.</source>
        <translation>连续输出几套（1 到 100000），如同按几次按钮。</translation>
    </message>
    <message>
        <source>Start at the K-th set of the seed&apos;s sequence, 1 to 100000, as the K-th press or the K-th pupil of a roster would: with --seed, makes a printed set again.</source>
        <translation>从这个题目编号的第 K 套开始（1 到 100000），如同第 K 次
按按钮或名单里的第 K 个学生：与 --seed 一起用，可以重新
生成打印过的一套题。</translation>
    </message>
    <message>
        <source>Write the answer keys instead.</source>
        <translation>输出答案而不是题目。</translation>
    </message>
    <message>
        <source>Write one set as a PDF for A4 paper: the problems, then the answer key. - writes it to standard output.</source>
        <translation>把一套题写成 A4 纸的 PDF：先是题目，然后是答案。写 - 表
示写到标准输出。</translation>
    </message>
    <message>
        <source>Write one PDF per pupil of a class list into the folder given by --out. The list is text (a name a line, or class&lt;TAB&gt;name), CSV or TSV in UTF-8, UTF-16 or GB18030, or a sheet of an .xlsx, .ods or .xls workbook (the first with a name header); a header row (姓名, 班级 ...) may stand below title rows; # starts a comment.</source>
        <translation>为名单里的每个学生写一份 PDF，放在 --out 指定的文件夹
里。名单可以是文本（一行一个姓名，或“班级、制表符、姓
名”）、CSV 或 TSV，编码为 UTF-8、UTF-16 或 GB18030；也可
以是 .xlsx、.ods 或 .xls 工作簿里的一张工作表（第一张有
姓名标题行的）。标题行（姓名、班级……）上面可以有表格标
题；以 # 开头的行不读。</translation>
    </message>
    <message>
        <source>Folder for the roster&apos;s PDFs, made if missing.</source>
        <translation>存放名单 PDF 的文件夹，不存在时自动创建。</translation>
    </message>
    <message>
        <source>What a PDF holds: problems, answers or both (the key after the problems). --pdf writes both unless told; --roster writes each pupil&apos;s problems unless told, and always the whole class in two more files, 全班题目.pdf and 全班答案.pdf, each pupil starting on an odd page.</source>
        <translation>PDF 里放什么：problems（题目）、answers（答案）或 both
（题目后接答案）。--pdf 默认两者都有；--roster 默认每个
学生的文件只有题目，另外总是写出全班的两个文件：
全班题目.pdf 和 全班答案.pdf，每个学生都从奇数页开始。</translation>
    </message>
    <message>
        <source>Only worksheet pages A to B (1 &lt;= A &lt;= B &lt;= 40) of each set, problems and key alike; the pages keep their own numbers (Page7 stays Page7).</source>
        <translation>只打印每套题的第 A 到第 B 页练习（1 &lt;= A &lt;= B &lt;= 40），
题目和答案都一样；各页保留自己的页码（Page7 还是
Page7）。</translation>
    </message>
    <message>
        <source>Room for written working: one worksheet page on each printed page of problems, its rows spread down the page; the key in two columns.</source>
        <translation>留出演算的地方：每张题目纸只印一页练习，各行铺满整页；答
案分两栏。</translation>
    </message>
    <message>
        <source>Overwrite PDFs the roster already wrote.</source>
        <translation>替换这份名单上一次生成的 PDF。</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;; class and name go after --class and --name</source>
        <translation>多余的参数“%1”；班级和姓名要写在 --class 和 --name 后面</translation>
    </message>
    <message>
        <source>--pdf and --roster cannot be combined</source>
        <translation>--pdf 和 --roster 不能一起用</translation>
    </message>
    <message>
        <source>--count and --answers apply to text, not to --pdf or --roster</source>
        <translation>--count 和 --answers 只用于文本输出，不能和 --pdf 或 --roster 一起用</translation>
    </message>
    <message>
        <source>--name does not apply to --roster: the roster gives the names</source>
        <translation>--roster 不用 --name：姓名来自名单</translation>
    </message>
    <message>
        <source>--roster needs --out DIR</source>
        <translation>--roster 还要用 --out 指定文件夹</translation>
    </message>
    <message>
        <source>--out applies only to --roster</source>
        <translation>--out 只能和 --roster 一起用</translation>
    </message>
    <message>
        <source>--part takes problems, answers or both, not &apos;%1&apos;</source>
        <translation>--part 只能是 problems、answers 或 both，不能是“%1”</translation>
    </message>
    <message>
        <source>--part applies only to --pdf and --roster</source>
        <translation>--part 只能和 --pdf 或 --roster 一起用</translation>
    </message>
    <message>
        <source>--sheets takes A-B with 1 &lt;= A &lt;= B &lt;= 40, not &apos;%1&apos;</source>
        <translation>--sheets 要写成 A-B，1 &lt;= A &lt;= B &lt;= 40，不能是“%1”</translation>
    </message>
    <message>
        <source>--sheets applies only to --pdf and --roster</source>
        <translation>--sheets 只能和 --pdf 或 --roster 一起用</translation>
    </message>
    <message>
        <source>--roomy applies only to --pdf and --roster</source>
        <translation>--roomy 只能和 --pdf 或 --roster 一起用</translation>
    </message>
    <message>
        <source>--force applies only to --roster</source>
        <translation>--force 只能和 --roster 一起用</translation>
    </message>
    <message>
        <source>--pdf, --roster and --out need a non-empty value</source>
        <translation>--pdf、--roster 和 --out 后面要写上文件或文件夹</translation>
    </message>
    <message>
        <source>With --roster, every pupil gets the same problems, set K of --set, each under their own name, and 全班答案.pdf holds that set&apos;s key once; the headers say 全班同一套. Without it each pupil has a set of their own, and --roster also writes 批改答案.pdf: every pupil&apos;s key lines for the --sheets pages, in list order under their number, class and name, several pupils to a printed page, for marking a day&apos;s page. With --same-set there is none: the class key marks everyone.</source>
        <translation>与 --roster 一起用：每个学生做同一套题（--set 指定的第 K
套），各自写着自己的姓名，全班答案.pdf 里这套题的答案只
有一份；页眉写着 全班同一套。不用它时每个学生各有一套
题，--roster 另外写出 批改答案.pdf：按名单顺序，在每个学
生的序号、班级和姓名下面列出 --sheets 所选各页的答案，一
张纸印几个学生，用来批改当天的一页。用 --same-set 时没有
这个文件：全班答案就能批改所有人。</translation>
    </message>
    <message>
        <source>--same-set applies only to --roster</source>
        <translation>--same-set 只能和 --roster 一起用</translation>
    </message>
    <message>
        <source>%1: class %2 from the list&apos;s title</source>
        <translation>%1：班级“%2”取自名单的标题</translation>
    </message>
    <message>
        <source>%1: class %2 from the sheet&apos;s name</source>
        <translation>%1：班级“%2”取自工作表的名称</translation>
    </message>
    <message>
        <source>%1: the pupil has no class, and the list holds several classes, each written into a folder of its own</source>
        <translation>%1：这个学生没有班级，而名单里有几个班，每个班各写进一个文件夹</translation>
    </message>
    <message>
        <source>%1: the classes %2 and %3 would share the folder %4</source>
        <translation>%1：班级“%2”和“%3”会写进同一个文件夹 %4</translation>
    </message>
    <message>
        <source>Class in the page header (default: blank; for --roster, the class the list names in a class column, a title row or its sheet&apos;s name).</source>
        <translation>页眉里的班级（默认空着；用 --roster 时，是名单在班级列、
标题行或工作表名称里写明的班级）。</translation>
    </message>
    <message>
        <source>%1 is not a file that can be read</source>
        <translation>%1 不是可以读取的文件</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 runs; marks: %2 added, %3 replaced, %4 kept
</source>
        <translation>出题记录 %1 份；批改记录：新增 %2 条，更新 %3 条，保留 %4 条
</translation>
    </message>
    <message>
        <source>the marks database holds no class %1</source>
        <translation>批改记录里没有班级 %1</translation>
    </message>
    <message>
        <source>Merge the marks file given by --marks-file (批改记录.json, from the marks window or the web page) into the marks database DB, made if missing: at each pupil&apos;s page the later mark stays. A run&apos;s 出题记录.json adds its run.</source>
        <translation>把 --marks-file 给出的批改记录文件（批改记录.json，来
自批改记录窗口或网页）并入批改记录数据库 DB（没有就新
建）：同一学生的同一页，保留较晚的批改。也可以是一次出
题留下的 出题记录.json，加入这次出题。</translation>
    </message>
    <message>
        <source>Write the marks of the database DB, of --class or of every class, as the marks file given by --marks-file (- for standard output).</source>
        <translation>把数据库 DB 里 --class 班级（不给则所有班级）的批改
记录写成 --marks-file 给出的文件（- 表示标准输出）。</translation>
    </message>
    <message>
        <source>The marks file that --marks-import reads or --marks-export writes.</source>
        <translation>--marks-import 读取、--marks-export 写入的批改记录文件。</translation>
    </message>
    <message>
        <source>--%1 does not apply to the marks commands</source>
        <translation>--%1 不能和批改记录命令一起用</translation>
    </message>
    <message>
        <source>--marks-file goes with one of --marks-import and --marks-export</source>
        <translation>--marks-file 要和 --marks-import、--marks-export 之一一起用</translation>
    </message>
    <message>
        <source>--class applies to --marks-export, not to --marks-import</source>
        <translation>--class 只用于 --marks-export，不用于 --marks-import</translation>
    </message>
    <message>
        <source>--marks-import and --marks-export need DB and --marks-file FILE</source>
        <translation>--marks-import 和 --marks-export 需要 DB 和 --marks-file FILE</translation>
    </message>
    <message>
        <source>the marks database holds no marks of class %1</source>
        <translation>批改记录里没有班级 %1 的批改</translation>
    </message>
    <message>
        <source>Write the class report of --class from the marks database DB as the one-page A4 PDF given by --pdf: the share wrong of each kind of problem, each pupil&apos;s share wrong over the pages marked, the weakest first, and the problems most of the class got wrong.</source>
        <translation>用批改记录数据库 DB 为 --class 班级写出一页 A4 的班级报
告 PDF（--pdf 给出文件）：各题型的错误率，每个学生在批改
过的各页上的错误率（错得多的在前），以及全班过半数做错
的题。</translation>
    </message>
    <message>
        <source>--%1 does not apply to --marks-report</source>
        <translation>--%1 不能和 --marks-report 一起用</translation>
    </message>
    <message>
        <source>--marks-report needs DB, --class C and --pdf FILE (a file)</source>
        <translation>--marks-report 需要 DB、--class 班级 和 --pdf 文件（一个文件）</translation>
    </message>
    <message>
        <source>%1: --record takes a list of one class; the list holds several</source>
        <translation>%1：--record 只用于一个班的名单；这份名单里有好几个班</translation>
    </message>
    <message>
        <source>With --roster and --seed, write no PDFs, only the run record (出题记录.json) a class run of the list would leave, as FILE (- for standard output): for marking sets printed before, or whose record is lost.</source>
        <translation>与 --roster 和 --seed 一起用：不生成 PDF，只把用这份名单
出题会留下的出题记录（出题记录.json）写成 FILE（- 表示标
准输出）：用来批改以前印的、或出题记录丢了的题。</translation>
    </message>
    <message>
        <source>With --roster, aim each pupil&apos;s set at their errors (按错题练习): each group of five problems holds a kind drawn by the share of it the pupil got wrong on their 10 latest pages marked in the marks database FILE, every kind at least 6%; with --same-set, the class&apos;s one set is aimed at the class&apos;s errors. A pupil with no error marked gets a normal set. FILE may instead be the 出题记录.json of an aimed run: its sets are made again, with its 题目编号 and sets.</source>
        <translation>与 --roster 一起用：按错题练习。每组五道题是哪一类，按
这名学生在批改记录数据库 FILE 里最近 10 页各类题的错误
比例抽出，每类至少占 6%；加 --same-set 时，全班同一套题
按全班的错题出。没有记下错题的学生照常出题。FILE 也可以
是一次按错题练习的出题记录.json：用它的题目编号和套数把
那些题原样再出一次。</translation>
    </message>
    <message>
        <source>--aimed applies only to --roster, and needs FILE</source>
        <translation>--aimed 只能和 --roster 一起用，而且要给出 FILE</translation>
    </message>
    <message>
        <source>%1 of %2 pupils&apos; sets aimed at their errors; the rest have none marked and get normal sets</source>
        <translation>%2 名学生中 %1 名按错题练习；其余学生没有记下错题，照常出题</translation>
    </message>
    <message>
        <source>--record goes with --roster, and writes no PDFs: not with --out or --force</source>
        <translation>--record 要和 --roster 一起用，而且不生成 PDF：不能用 --out 或 --force</translation>
    </message>
    <message>
        <source>--record needs --seed: the 题目编号 the sets were printed with</source>
        <translation>--record 需要 --seed：印这些题时的题目编号</translation>
    </message>
</context>
</TS>
