#!/usr/bin/env bash
# Рисует две картинки программы:
#   title.jpg     — заставка (окно с кнопками «Запустить» и «Выйти»);
#   reference.jpg — справочная информация (окно «О программе»).
# Обе картинки 1024 x 727 точек, JPEG. Нужны ImageMagick (convert) и шрифты из пакетов
# fonts-dejavu-core и fonts-dejavu-extra.
#
# Запуск: bash content/pictures/make_pictures.sh   (картинки появятся рядом со скриптом)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out_title="$here/title.jpg"
out_reference="$here/reference.jpg"

if ! command -v convert >/dev/null 2>&1; then
  echo "Не найдена программа convert. Установите: apt-get install -y imagemagick" >&2
  exit 1
fi

dejavu=/usr/share/fonts/truetype/dejavu
sans="$dejavu/DejaVuSans.ttf"
sans_bold="$dejavu/DejaVuSans-Bold.ttf"
serif_bold="$dejavu/DejaVuSerif-Bold.ttf"
serif_italic="$dejavu/DejaVuSerif-Italic.ttf"

for f in "$sans" "$sans_bold" "$serif_bold" "$serif_italic"; do
  if [ ! -r "$f" ]; then
    echo "Не найден шрифт $f. Установите: apt-get install -y fonts-dejavu-core fonts-dejavu-extra" >&2
    exit 1
  fi
done

# Общая палитра: тёмно-синий, как заголовки страниц учебника, янтарный акцент, тёплый светлый фон.
navy_top='#1b344c'
navy_bottom='#2b5576'
blue='#234a6b'
amber='#d1a04f'
cream='#f4f0e6'
ink='#2a2a2a'
muted='#6f6a5e'
rule='#d9d1bf'

W=1024
H=727

# ---------------------------------------------------------------- title.jpg
# Полоса y = 660..715 остаётся пустой: там окно заставки ставит кнопки 75 x 25
# (x = 48 и x = 896, y = 680).

panel_h=440

# Кольца и точки в правой части синей панели (рисуются на самой панели, поэтому обрезаются её краем).
panel_draw=()
for r in 60 110 160 210 260; do
  panel_draw+=(-draw "circle 915,345 $((915 + r)),345")
done
dots=()
for row in 0 1 2; do
  for col in 0 1 2 3 4 5; do
    dots+=(-draw "circle $((826 + col * 22)),$((44 + row * 22)) $((828 + col * 22)),$((44 + row * 22))")
  done
done

convert -size "${W}x${H}" "xc:$cream" \
  \( -size "${W}x${panel_h}" "gradient:${navy_top}-${navy_bottom}" \
     -fill none -stroke 'rgba(255,255,255,0.13)' -strokewidth 1.5 "${panel_draw[@]}" \
     -stroke none -fill 'rgba(255,255,255,0.18)' "${dots[@]}" \
     -fill "$amber" -draw "circle 915,345 924,345" \
     -stroke 'rgba(209,160,79,0.55)' -strokewidth 1 -draw "line 915,345 1010,440" \
  \) -geometry +0+0 -composite \
  -stroke none -fill "$amber" -draw "rectangle 0,$panel_h $W,$((panel_h + 4))" \
  -gravity NorthWest \
  -font "$sans" -pointsize 15 -kerning 5 -fill "$amber" -annotate +74+78 'ЗОРЕЛАН' \
  -kerning 0 \
  -font "$serif_bold" -pointsize 62 -fill white -annotate +70+150 'Электронный учебник' \
  -fill "$amber" -draw "rectangle 74,248 214,251" \
  -font "$sans" -pointsize 30 -fill '#e3ebf2' -annotate +72+278 'Методика преподавания информатики' \
  -font "$serif_italic" -pointsize 20 -fill '#b9cad8' -annotate +73+332 'учебное пособие с системой тестирования' \
  -font "$sans" -pointsize 14 -kerning 3 -fill "$muted" -annotate +74+470 'РАЗДЕЛЫ УЧЕБНИКА' \
  -kerning 0 \
  -stroke "$rule" -strokewidth 1 -draw "line 74,498 950,498" \
  -draw "line 362,518 362,630" -draw "line 662,518 662,630" \
  -stroke none \
  -font "$serif_bold" -pointsize 46 -fill "$blue" \
  -annotate +74+510 '13' -annotate +384+510 '15' -annotate +684+510 '7' \
  -font "$sans" -pointsize 17 -fill "$ink" \
  -annotate +76+574 'Тезисы лекций' \
  -annotate +386+574 $'Планы практических\nзанятий' \
  -annotate +686+574 $'Методические указания\nк выполнению\nлабораторных работ' \
  -quality 90 -sampling-factor 4:2:0 -strip "$out_title"

# ------------------------------------------------------------ reference.jpg
# Окно «О программе» показывает строки 5..650 и столбцы 0..1021 картинки,
# поэтому всё содержимое лежит в пределах x 20..1000, y 20..635.

line_h=21   # шаг строк основного текста (кегль 16)
step_gap=13 # промежуток между пунктами

card() { # x y w h — светлая карточка с тонкой рамкой
  local x=$1 y=$2 w=$3 h=$4
  printf '%s\n' "roundrectangle $x,$y $((x + w)),$((y + h)) 8,8"
}

# steps X Y "пункт 1" "пункт 2" … — нумерованный список; строки пункта разделены \n.
# Добавляет команды рисования в массив ref_draw.
ref_draw=()
steps() {
  local x=$1 y=$2 n=1 text lines
  shift 2
  for text in "$@"; do
    ref_draw+=(-font "$sans_bold" -fill "$blue" -annotate "+${x}+${y}" "$n")
    ref_draw+=(-font "$sans" -fill "$ink" -annotate "+$((x + 22))+${y}" "$text")
    lines=$(printf '%s\n' "$text" | wc -l)
    y=$((y + lines * line_h + step_gap))
    n=$((n + 1))
  done
}

steps 40 292 \
  $'Слева — дерево разделов. Раскройте раздел\nщелчком по значку + или двойным щелчком.' \
  $'Щёлкните мышью по теме — её страница\nоткроется справа. По ссылкам в тексте\nможно переходить к другим страницам.' \
  $'Меню «Файл»: «На главную», «Результаты\nтестирования» (для преподавателя), «Выход».' \
  $'Меню «Тестирование»: «Пройти тест».' \
  $'Меню «Справка»: «О программе»,\n«Руководство пользователя».'
steps 520 292 \
  $'Выберите «Тестирование» → «Пройти тест».\nВведите логин и пароль или добавьте\nнового пользователя.' \
  $'В тесте 40 вопросов. Их номера — кнопки\nвверху окна: щёлкните номер, чтобы\nувидеть вопрос.' \
  $'Отвечайте кнопками A–E или введите ответ\nв поле и нажмите OK. Ответ можно менять\nдо конца теста.' \
  $'Нажмите «Завершить тестирование» —\nпрограмма покажет число правильных\nответов и сохранит результат.'

convert -size "${W}x${H}" "xc:$cream" \
  -gravity NorthWest \
  -fill "$blue" -draw "rectangle 22,24 27,88" \
  -font "$sans_bold" -pointsize 30 -fill "$blue" -annotate +40+22 'Справочная информация' \
  -font "$sans" -pointsize 17 -fill "$ink" \
  -annotate +40+66 'Электронный учебник по курсу «Методика преподавания информатики». Окно учебника — «Зорелан».' \
  -stroke "$rule" -strokewidth 1 -fill white \
  -draw "$(card 24 112 266 116)" -draw "$(card 306 112 314 116)" -draw "$(card 636 112 362 116)" \
  -stroke none \
  -font "$serif_bold" -pointsize 40 -fill "$blue" \
  -annotate +42+122 '13' -annotate +324+122 '15' -annotate +654+122 '7' \
  -font "$sans_bold" -pointsize 15 -kerning 1 -fill "$muted" \
  -annotate +106+132 'ЛЕКЦИЙ' -annotate +388+132 $'ПРАКТИЧЕСКИХ\nЗАНЯТИЙ' -annotate +694+132 $'ЛАБОРАТОРНЫХ\nРАБОТ' \
  -kerning 0 \
  -font "$sans" -pointsize 16 -fill "$ink" \
  -annotate +42+182 'Тезисы лекций' \
  -annotate +324+182 'Планы практических занятий' \
  -annotate +654+182 $'Методические указания\nк выполнению лабораторных работ' \
  -font "$sans_bold" -pointsize 20 -fill "$blue" \
  -annotate +40+244 'Как читать учебник' -annotate +520+244 'Как пройти тест' \
  -fill "$amber" -draw "rectangle 40,274 110,276" -draw "rectangle 520,274 590,276" \
  -pointsize 16 -interline-spacing 2 "${ref_draw[@]}" -interline-spacing 0 \
  -stroke "$rule" -strokewidth 1 -draw "line 40,600 998,600" -stroke none \
  -font "$sans_bold" -pointsize 16 -fill "$blue" -annotate +40+612 'Версия 1.0' \
  -font "$sans" -pointsize 15 -fill "$muted" \
  -annotate +170+613 'Подробное описание программы: «Справка» → «Руководство пользователя».' \
  -quality 90 -sampling-factor 4:2:0 -strip "$out_reference"

echo "Готово: $out_title, $out_reference"
